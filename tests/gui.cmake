# Window tests: Qt Test drives the widgets as a person does, on the offscreen
# platform, with the recording platform double in place of the desktop.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(gui_tests
  ui/display_text_test.cpp
  ui/desktop_platform_test.cpp
  ui/unos_koef_test.cpp
  ui/layout_test.cpp
  ui/record_test.cpp
  ui/glavni_results_test.cpp
  ui/glavni_fields_test.cpp
  ui/glavni_lists_test.cpp
  ui/glavni_coefficients_test.cpp
  ui/glavni_files_test.cpp
  ui/rezult_test.cpp
  ui/application_test.cpp
  ui/window_load_test.cpp
  ui/field_input_test.cpp
  ui/entry_paths_test.cpp
  ui/shared_report_test.cpp
  ui/regular_files_test.cpp
  ui/open_file_test.cpp
  ui/recovery_test.cpp
  ui/qt_texts_test.cpp
  ui/command_line_test.cpp
)
target_include_directories(gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
string(REPLACE ";" "," window_icon_sizes "${VODARIS_WINDOW_ICON_SIZES}")
target_compile_definitions(gui_tests PRIVATE VODARIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           VODARIS_WINDOW_ICON_SIZES=${window_icon_sizes})
target_link_libraries(gui_tests PRIVATE vodaris_ui Qt6::Test GTest::gtest_main)
# A data file that vodaris-maps measured, in the window.
if(VODARIS_MAPS)
  target_sources(gui_tests PRIVATE ui/maps_data_file_test.cpp)
  add_dependencies(gui_tests vodaris-maps vodaris-report)
  target_compile_definitions(gui_tests PRIVATE VODARIS_MAPS_PROGRAM="$<TARGET_FILE:vodaris-maps>"
                             VODARIS_REPORT_PROGRAM="$<TARGET_FILE:vodaris-report>")
endif()
gtest_discover_tests(gui_tests NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" DISCOVERY_TIMEOUT 60
                     TEST_FILTER "-Window/DeviceRefusedInside.*")

# The window and a device: only in a private mount namespace with a /dev of
# its own.
add_test(NAME DeviceRefusedInPrivateDev
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/in_private_dev.sh $<TARGET_FILE:gui_tests>
                 --gtest_filter=Window/DeviceRefusedInside.*)
set_tests_properties(DeviceRefusedInPrivateDev PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     SKIP_RETURN_CODE 77 PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 2 tests\\."
                     FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED")

# Frames and the centre need a real window manager: openbox on Xvfb.
add_executable(wm_tests ui/dialog_frame_test.cpp ui/desktop_frames_test.cpp)
target_include_directories(wm_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(wm_tests PRIVATE vodaris_ui Qt6::Test GTest::gtest_main)
add_test(NAME DialogFrameUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh $<TARGET_FILE:wm_tests>)

# Pasting as a person does: the pointer through the X server, the clipboard
# held by another program.
add_executable(x11_paste_tests ui/paste_on_x_test.cpp)
target_include_directories(x11_paste_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(x11_paste_tests PRIVATE vodaris_ui Qt6::Test GTest::gtest_main)
add_test(NAME FieldPasteUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh $<TARGET_FILE:x11_paste_tests>)

# The open dialog's Open button for a name without its extension, clicked
# through the X server in the window the program shows.
add_executable(x11_open_tests ui/open_button_on_x_test.cpp)
target_include_directories(x11_open_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(x11_open_tests PRIVATE VODARIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(x11_open_tests PRIVATE vodaris_ui Qt6::Test GTest::gtest_main)
add_test(NAME OpenButtonUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh $<TARGET_FILE:x11_open_tests>)
# Every wait in it has its limit; this is the limit of them all.
set_tests_properties(OpenButtonUnderOpenbox PROPERTIES TIMEOUT 60)

# Two running copies of the program in one folder, driven with xdotool.
add_test(NAME TwoProgramsOneReportUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/two_programs.sh
                 $<TARGET_FILE:vodaris> ${PROJECT_SOURCE_DIR}/examples/primjer.vdr)

# `vodaris FIFO`, `vodaris BIGFILE` and `vodaris /dev/zero` (in a private
# mount namespace) come up with the error box.
add_test(NAME StartUpRefusalsUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/start_up_refusals.sh
                 $<TARGET_FILE:vodaris>)

# `vodaris --help` and `--version` of both layouts, with no display at all.
add_test(NAME CommandLineAnswers
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/command_line.sh ${PROJECT_VERSION} $<TARGET_FILE:vodaris>
                 $<TARGET_FILE:vodaris-large>)

# The recovery file of each layout after Esc, the window manager's close and
# SIGTERM, each sooner than the delay after a change.
add_test(NAME RecoveryOnExitUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/recovery_on_exit.sh
                 $<TARGET_FILE:vodaris> $<TARGET_FILE:vodaris-large>)

# No window test writes the user's home.
add_test(NAME WindowTestsLeaveTheHomeAlone COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/private_home.sh $<TARGET_FILE:gui_tests>)

# The window class of each layout is the StartupWMClass of its menu entry.
add_test(NAME WindowClassUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/window_class.sh
                 ${PROJECT_SOURCE_DIR}/desktop $<TARGET_FILE:vodaris> org.vodaris.Vodaris
                 $<TARGET_FILE:vodaris-large> org.vodaris.Vodaris.Large)

# The list boxes' frames and the unit labels on a screen scaled by a factor
# that is no whole number.
foreach(scale 1.25 1.5)
  add_test(NAME WindowAtScale${scale}
           COMMAND $<TARGET_FILE:gui_tests> --gtest_filter=Window/ListFrames.*:Window/UnitLabels.*:Lists.*:Layout.*)
  set_tests_properties(WindowAtScale${scale} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${scale}")
endforeach()

# The open dialog's side bar and columns, a contour list scrolled to its new
# row and the list boxes' frames, as they are on X under a window manager.
add_test(NAME OpenDialogAndListsUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh $<TARGET_FILE:gui_tests>
                 --gtest_filter=OpenDialog.*:QtTexts.TheOpenDialogsColumnsAreCroatianAndWhole:Lists.AnAddedRowIsScrolledIntoView:Window/ListFrames.*)

# 25 windows of one program at once, 12 of them started together, all ended
# by SIGTERM: every form in a file of its own.
add_test(NAME ManyWindowsKeepEveryFormUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/many_windows.sh
                 $<TARGET_FILE:vodaris>)
# Alone: 25 programs at once would slow the other window tests past their waits.
set_tests_properties(ManyWindowsKeepEveryFormUnderOpenbox PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# `vodaris -- -title` and other names of Qt's own options load the file.
add_test(NAME QtOptionNamesLoadUnderOpenbox
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ui/under_window_manager.sh ${CMAKE_CURRENT_SOURCE_DIR}/ui/qt_option_names.sh
                 $<TARGET_FILE:vodaris> ${PROJECT_SOURCE_DIR}/examples/primjer.vdr)

# The tests under a window manager wait on the X server, the window manager
# and the placement of windows; beside the rest of the suite on every core
# they miss their deadlines now and then. Each runs alone.
get_directory_property(all_tests TESTS)
foreach(t ${all_tests})
  if(t MATCHES "UnderOpenbox$")
    set_tests_properties(${t} PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()
