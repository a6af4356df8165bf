# Compiles a source of one line, `#include "HEADER"`, with the include
# directories that the sources of one layer of the core build with (INCLUDES,
# joined by "|"), and checks the answer EXPECT: "seen" (it compiles) or
# "hidden" (the compiler finds no such file; any other error fails the check).
# The header must be in the tree (SOURCES, the folder of src/), so that a
# "hidden" answer means hidden, not gone.
if(NOT EXISTS "${SOURCES}/${HEADER}")
  message(FATAL_ERROR "${HEADER} is no header of the core")
endif()
string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND -I)
string(MAKE_C_IDENTIFIER "${LAYER}_${HEADER}" probe)
set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probe_${probe}.cpp)
file(WRITE ${source} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${includes} ${source}
                RESULT_VARIABLE status ERROR_VARIABLE errors)
file(REMOVE ${source})
if(EXPECT STREQUAL "seen")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${LAYER} does not see ${HEADER}:\n${errors}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${LAYER} sees ${HEADER}, a header of a layer that is not below it")
elseif(NOT errors MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "${LAYER} including ${HEADER} fails for another reason:\n${errors}")
endif()
