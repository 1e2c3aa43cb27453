# cmake -DREADELF=... -DPROGRAM=... -DEXPECTATION=none|some
#       -P check_window_system_libraries.cmake
# Looks for FLTK and X11 among the libraries PROGRAM names as needed.

include(${CMAKE_CURRENT_LIST_DIR}/needed_libraries.cmake)
vk_needed_libraries(needed)
if(NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "no C library among the dynamic libraries of ${PROGRAM}: ${needed}")
endif()

set(windowSystem)
foreach(library IN LISTS needed)
  string(TOLOWER "${library}" name)
  if(name MATCHES "fltk|libx11|libxext|libxft|libxrender|libxinerama|libxfixes|libxcursor|libxcb")
    list(APPEND windowSystem ${library})
  endif()
endforeach()

if(EXPECTATION STREQUAL "none" AND windowSystem)
  message(FATAL_ERROR "${PROGRAM} needs window system libraries: ${windowSystem}")
elseif(EXPECTATION STREQUAL "some" AND NOT windowSystem)
  message(FATAL_ERROR "${PROGRAM} needs no window system library, only: ${needed}")
elseif(NOT EXPECTATION MATCHES "^(none|some)$")
  message(FATAL_ERROR "EXPECTATION must be none or some, not '${EXPECTATION}'")
endif()
