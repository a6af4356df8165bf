# GUI: Qt 6 Widgets. The window, the two dialogs and the platform layer.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)

# The window stands on the command and the layers below it, as a layer of
# its own: it sees no header of the roads of vodaris-report.
vodaris_layer(ui BELOW command coef storage model SOURCES
  ui/display_text.cpp
  ui/platform.cpp
  ui/fonts.cpp
  ui/field_behaviour.cpp
  ui/UnosKoef.cpp
  ui/layout.cpp
  ui/layout_controls.cpp
  ui/layout_standard.cpp
  ui/layout_large.cpp
  ui/Glavni.cpp
  ui/GlavniFields.cpp
  ui/GlavniLists.cpp
  ui/GlavniResults.cpp
  ui/GlavniCoefficients.cpp
  ui/GlavniFiles.cpp
  ui/application.cpp
  ui/command_line.cpp
  ui/recovery.cpp
  ui/Rezult.cpp
)
# The window icon, built into the programs; the installed icon theme has the
# larger sizes too.
set(window_icons "")
foreach(size IN LISTS VODARIS_WINDOW_ICON_SIZES)
  list(APPEND window_icons ${PROJECT_SOURCE_DIR}/icons/vodaris-${size}.png)
endforeach()
qt_add_resources(vodaris_ui icon PREFIX /icons BASE ${PROJECT_SOURCE_DIR}/icons FILES ${window_icons})
target_link_libraries(vodaris_ui PUBLIC Qt6::Widgets)
target_compile_definitions(vodaris_ui PRIVATE VODARIS_VERSION="${PROJECT_VERSION}")

# The two deliverables: the same program with the standard or the large layout.
add_executable(vodaris app/vodaris.cpp)
target_link_libraries(vodaris PRIVATE vodaris_ui)
add_executable(vodaris-large app/vodaris_large.cpp)
target_link_libraries(vodaris-large PRIVATE vodaris_ui)
