add_executable(maps_tests
  maps/measure_test.cpp
  maps/program_test.cpp
  maps/grass_peer_test.cpp
)
target_link_libraries(maps_tests PRIVATE vodaris_maps vodaris_core GTest::gtest_main)
add_dependencies(maps_tests vodaris-maps vodaris-report)
target_compile_definitions(maps_tests PRIVATE
  VODARIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  VODARIS_MAPS_PROGRAM="$<TARGET_FILE:vodaris-maps>"
  VODARIS_REPORT_PROGRAM="$<TARGET_FILE:vodaris-report>"
  VODARIS_SANITIZED=$<BOOL:${VODARIS_SANITIZE}>)
gtest_discover_tests(maps_tests NO_PRETTY_VALUES)
