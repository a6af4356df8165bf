# GUI: Qt 6 Widgets. The window, the two dialogs and the platform layer.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
set(CMAKE_AUTOMOC ON)

add_library(vodaris_ui STATIC
  ui/yuscii.cpp
  ui/platform.cpp
  ui/fonts.cpp
  ui/field_behaviour.cpp
  coef/UnosKoef.cpp
)
target_include_directories(vodaris_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vodaris_ui PUBLIC vodaris_core Qt6::Widgets)
