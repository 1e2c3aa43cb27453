# The project's libraries and programs, and the rule that keeps their layers
# apart.
#
# Every library is the set of .cpp files in its folders, so adding a file
# needs no edit of a CMakeLists.txt. Headers are included by their path from
# the project's root ("platform/files/stream.h"), but a library does not get
# the root as its include path: it gets a folder of its own in the build
# tree that holds links to the headers of its own folders and of the
# libraries it depends on, directly or not. A header of any other library,
# one above it, is not found, and the build fails at that include.

set(VK_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)

# Links the headers of folders (relative to the project's root) into root.
function(vk_link_headers root)
  foreach(dir IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(MAKE_DIRECTORY ${root}/${dir})
      file(CREATE_LINK ${header} ${root}/${dir}/${file} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# The folders whose headers a target may include: its own and those of every
# project library it depends on.
function(vk_visible_dirs out)
  set(dirs ${ARGN})
  list(REMOVE_DUPLICATES dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(vk_dirs_of_deps out)
  set(dirs)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_property(known TARGET ${dep} PROPERTY VK_VISIBLE_DIRS SET)
      if(known)
        get_property(depDirs TARGET ${dep} PROPERTY VK_VISIBLE_DIRS)
        list(APPEND dirs ${depDirs})
      endif()
    endif()
  endforeach()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# Gives target an include folder of its own holding the headers of dirs.
function(vk_restrict_includes target scope)
  set(root ${VK_INCLUDE_ROOT}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  vk_link_headers(${root} ${ARGN})
  target_include_directories(${target} ${scope} ${root})
endfunction()

# vk_library(NAME DIRS folder... DEPS library...)
# Folders are relative to the calling CMakeLists.txt.
function(vk_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(sources)
  set(ownDirs)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
    if(here STREQUAL "")
      set(ownDir ${dir})
    elseif(dir STREQUAL ".")
      set(ownDir ${here})
    else()
      set(ownDir ${here}/${dir})
    endif()
    list(APPEND ownDirs ${ownDir})
  endforeach()
  vk_dirs_of_deps(depDirs ${ARG_DEPS})
  vk_visible_dirs(visible ${ownDirs} ${depDirs})
  if(sources)
    add_library(${name} STATIC ${sources})
    vk_restrict_includes(${name} PRIVATE ${visible})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(TARGET ${name} PROPERTY VK_VISIBLE_DIRS ${visible})
endfunction()

# vk_program(NAME SOURCES file... DEPS library...): a program on top of the
# libraries; it sees their headers and no others.
function(vk_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  vk_dirs_of_deps(visible ${ARG_DEPS})
  vk_visible_dirs(visible ${visible})
  vk_restrict_includes(${name} PRIVATE ${visible})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
