# Window tests: Qt Test drives the widgets as a person does, on the offscreen
# platform, with the recording platform double in place of the desktop.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(gui_tests
  ui/yuscii_test.cpp
  ui/desktop_platform_test.cpp
  coef/unos_koef_test.cpp
  ui/layout_test.cpp
  ui/record_test.cpp
  ui/glavni_results_test.cpp
  ui/glavni_fields_test.cpp
  ui/glavni_lists_test.cpp
  ui/glavni_coefficients_test.cpp
  ui/glavni_files_test.cpp
  report/rezult_test.cpp
  ui/application_test.cpp
  ui/window_load_test.cpp
)
target_include_directories(gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(gui_tests PRIVATE VODARIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(gui_tests PRIVATE vodaris_ui Qt6::Test GTest::gtest_main)
gtest_discover_tests(gui_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" DISCOVERY_TIMEOUT 60)
