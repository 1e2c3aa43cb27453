# vk_needed_libraries(<variable>): sets variable to the libraries PROGRAM
# names as needed, as readelf (READELF) lists them; both given with -D.
function(vk_needed_libraries variable)
  execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                  RESULT_VARIABLE result
                  OUTPUT_VARIABLE dynamic
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${PROGRAM}: ${errors}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
  set(needed)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "Shared library: \\[([^]]+)\\]" "\\1" library "${entry}")
    list(APPEND needed ${library})
  endforeach()
  set(${variable} ${needed} PARENT_SCOPE)
endfunction()
