# cmake -DPROGRAM=vodaris-report -DSTATIC=ON|OFF -P static_runtime.cmake
#
# A static vodaris-report starts with no dynamic loader and loads no shared
# library: no NEEDED entry, above all no libstdc++ or libgcc_s that a library
# of the core could bring back. A build with the sanitizers links the shared
# runtimes it needs, and says it skipped.
if(NOT STATIC)
  message("skipped: this build links vodaris-report with the shared runtimes")
  return()
endif()
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --file-header --program-headers --dynamic ${PROGRAM}
                OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dump}")
if(needed)
  message(FATAL_ERROR "${PROGRAM} loads shared libraries:\n${needed}")
endif()
if(dump MATCHES "program interpreter")
  message(FATAL_ERROR "${PROGRAM} starts through the dynamic loader")
endif()
if(NOT dump MATCHES "Type: +EXEC")
  message(FATAL_ERROR "${PROGRAM} is a position-independent executable, which a dynamic loader places")
endif()
