# cmake -DREADELF=... -DPROGRAM=... -DEXPECTATION=none|some
#       -P check_window_system_libraries.cmake
# Looks for FLTK and X11 among the libraries PROGRAM names as needed.

execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE dynamic
                ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}: ${errors}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed MATCHES "libc\\.so")
  message(FATAL_ERROR "no C library among the dynamic libraries of ${PROGRAM}: ${dynamic}")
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
