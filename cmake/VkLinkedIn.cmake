# The libraries the programs carry inside them. setup and uninst-vk ship on
# an installation medium and must start on any Linux desktop, so SQLite,
# FLTK with its image libraries, ncurses and the C++ runtime are linked in
# from their static archives; only the C library, X11 and the font
# libraries (Xft, fontconfig) come from the system. tests/layering checks
# what the programs need.

# Sets variable to the static archive lib<name>.a.
function(vk_static_archive variable name)
  find_library(${variable} NAMES lib${name}.a REQUIRED)
endfunction()

vk_static_archive(VK_SQLITE3_ARCHIVE sqlite3)
add_library(vk_sqlite INTERFACE)
target_link_libraries(vk_sqlite INTERFACE ${VK_SQLITE3_ARCHIVE} m)

# FLTK's images need libpng, libjpeg and zlib, which desktops do not all
# carry in the versions Debian builds against.
vk_static_archive(VK_FLTK_ARCHIVE fltk)
vk_static_archive(VK_FLTK_IMAGES_ARCHIVE fltk_images)
vk_static_archive(VK_PNG_ARCHIVE png16)
vk_static_archive(VK_JPEG_ARCHIVE jpeg)
vk_static_archive(VK_Z_ARCHIVE z)
add_library(vk_fltk INTERFACE)
target_link_libraries(vk_fltk INTERFACE ${VK_FLTK_IMAGES_ARCHIVE} ${VK_FLTK_ARCHIVE}
                      ${VK_PNG_ARCHIVE} ${VK_JPEG_ARCHIVE} ${VK_Z_ARCHIVE}
                      Xft fontconfig Xrender Xcursor Xfixes Xinerama Xext X11 m)

vk_static_archive(VK_NCURSESW_ARCHIVE ncursesw)
vk_static_archive(VK_TINFO_ARCHIVE tinfo)
add_library(vk_ncurses INTERFACE)
target_link_libraries(vk_ncurses INTERFACE ${VK_NCURSESW_ARCHIVE} ${VK_TINFO_ARCHIVE})

# A program that ships on the medium carries the C++ runtime as well. The
# sanitizers' runtime wants the shared one.
function(vk_self_contained program)
  if(NOT VK_SANITIZE)
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
