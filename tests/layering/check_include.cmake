# cmake -DCOMPILER=... -DINCLUDE_DIR=... -DSOURCE_DIR=... -DHEADER=...
#       -DEXPECTATION=found|refused -DWORK_DIR=... -P check_include.cmake
# Compiles a file holding only #include "HEADER" against INCLUDE_DIR alone.

if(NOT EXISTS ${SOURCE_DIR}/${HEADER})
  message(FATAL_ERROR "${HEADER} is no header of the project")
endif()
get_filename_component(INCLUDE_DIR ${INCLUDE_DIR} ABSOLUTE)
if(NOT IS_DIRECTORY ${INCLUDE_DIR})
  message(FATAL_ERROR "no include folder ${INCLUDE_DIR}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/include.cpp "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I ${INCLUDE_DIR} include.cpp
                WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)

if(EXPECTATION STREQUAL "found")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile with ${INCLUDE_DIR}:\n${output}")
  endif()
elseif(EXPECTATION STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "${INCLUDE_DIR} lets a library include ${HEADER} from a layer above it")
  endif()
  # gcc: "HEADER: No such file or directory"; clang: "'HEADER' file not found".
  string(FIND "${output}" "${HEADER}: No such file or directory" gccMessage)
  string(FIND "${output}" "'${HEADER}' file not found" clangMessage)
  if(gccMessage EQUAL -1 AND clangMessage EQUAL -1)
    message(FATAL_ERROR "${HEADER} failed for another reason than not being found:\n${output}")
  endif()
else()
  message(FATAL_ERROR "EXPECTATION must be found or refused, not '${EXPECTATION}'")
endif()
