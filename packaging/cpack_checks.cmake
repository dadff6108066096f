# cpack_checks.cmake - read by cpack before it makes a package.
#
# cpack's Debian generator finds the package's dependencies with
# dpkg-shlibdeps and needs file to tell binaries from other files. Without
# file it stops; without dpkg-shlibdeps it only warns and writes a package
# with no Depends line, which installs and then cannot start. Neither is
# acceptable, so a tool missing from the PATH stops the build of the
# package here. So does a build that could not render the icon's PNG
# sizes, which menus of a fixed size need.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(_tool "dpkg-shlibdeps|dpkg-dev" "file|file")
    string(REPLACE "|" ";" _tool "${_tool}")
    list(GET _tool 0 _program)
    list(GET _tool 1 _package)
    find_program(_found ${_program} NO_CACHE NO_CMAKE_SYSTEM_PATH)
    if(NOT _found)
      message(FATAL_ERROR "The Debian package needs ${_program}: install the "
                          "Debian package ${_package}.")
    endif()
    unset(_found)
  endforeach()
  # The build renders the icon's PNG sizes only where it found rsvg-convert.
  if(NOT CPACK_VELLARNO_ICONS_RENDERED)
    message(FATAL_ERROR "The Debian package needs the icon rendered to PNG: install "
                        "the Debian package librsvg2-bin, then configure and build again.")
  endif()
endif()
