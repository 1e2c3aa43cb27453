# cmake -DREADELF=... -DPROGRAM=... -DALLOWED=regex;regex...
#       -P check_needed_libraries.cmake
# Every library PROGRAM names as needed must match one of the ALLOWED
# patterns: a program that ships on a medium may need only what every
# desktop has.

execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE dynamic
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no library at all: ${dynamic}")
endif()

set(unexpected)
foreach(entry IN LISTS needed)
  string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" library "${entry}")
  set(allowed FALSE)
  foreach(pattern IN LISTS ALLOWED)
    if(library MATCHES "${pattern}")
      set(allowed TRUE)
    endif()
  endforeach()
  if(NOT allowed)
    list(APPEND unexpected ${library})
  endif()
endforeach()

if(unexpected)
  message(FATAL_ERROR "${PROGRAM} needs libraries a desktop may lack: ${unexpected}")
endif()
