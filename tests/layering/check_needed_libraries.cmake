# cmake -DREADELF=... -DPROGRAM=... -DALLOWED=regex;regex...
#       -P check_needed_libraries.cmake
# Every library PROGRAM names as needed must match one of the ALLOWED
# patterns: a program that ships on a medium may need only what every
# desktop has.

include(${CMAKE_CURRENT_LIST_DIR}/needed_libraries.cmake)
vk_needed_libraries(needed)
if(NOT needed)
  message(FATAL_ERROR "${PROGRAM} names no library at all")
endif()

set(unexpected)
foreach(library IN LISTS needed)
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
