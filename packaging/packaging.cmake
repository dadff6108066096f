# Installation and Debian packaging of Vellarno.
#
#   cmake --install <build> [--prefix DIR] [--strip]
#       bin/vellarno, share/applications/vellarno.desktop,
#       share/icons/hicolor/{scalable,NxN}/apps/vellarno.{svg,png},
#       share/metainfo/org.example.vellarno.metainfo.xml,
#       share/man/man6/vellarno.6.gz, share/doc/vellarno/{copyright,changelog.gz},
#       and the xscreensaver display mode: libexec/xscreensaver/vellarno (a
#       link to the binary), share/xscreensaver/config/vellarno.xml,
#       share/applications/screensavers/vellarno.desktop
#   cmake --build <build> --target uninstall
#       removes the files the last install put in place, and the
#       project's own share/doc/vellarno once it is empty
#   cpack --config <build>/CPackConfig.cmake -G DEB
#       vellarno_<version>_<arch>.deb: the same files under /usr, but the
#       binary in /usr/games (and the display mode's link to it)

include(GNUInstallDirs)

set(VELLARNO_MAINTAINER "The Vellarno developers <developers@vellarno.example.org>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(_pkg_src ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(_pkg_bin ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The manual page and the changelog carry the project's version; Debian wants
# both gzipped at maximum compression without a timestamp (-n).
configure_file(${_pkg_src}/vellarno.6 ${_pkg_bin}/vellarno.6 @ONLY)
configure_file(${_pkg_src}/changelog.in ${_pkg_bin}/changelog @ONLY)
find_program(VELLARNO_GZIP gzip REQUIRED)
set(_pkg_gz)
foreach(_doc vellarno.6 changelog)
  add_custom_command(
    OUTPUT ${_pkg_bin}/${_doc}.gz
    COMMAND ${VELLARNO_GZIP} -9 -n -c ${_pkg_bin}/${_doc} > ${_pkg_bin}/${_doc}.gz
    DEPENDS ${_pkg_bin}/${_doc}
    VERBATIM)
  list(APPEND _pkg_gz ${_pkg_bin}/${_doc}.gz)
endforeach()
add_custom_target(vellarno_docs ALL DEPENDS ${_pkg_gz})

# The icon: drawn as SVG, rendered to the PNG sizes of the hicolor theme at
# build time where rsvg-convert is there.
set(VELLARNO_ICON_SIZES 16 24 32 48 64 128 256)
find_program(VELLARNO_RSVG_CONVERT rsvg-convert)
set(_pkg_icons)
if(VELLARNO_RSVG_CONVERT)
  foreach(_size ${VELLARNO_ICON_SIZES})
    set(_png ${_pkg_bin}/icons/${_size}x${_size}/apps/vellarno.png)
    add_custom_command(
      OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_pkg_bin}/icons/${_size}x${_size}/apps
      COMMAND ${VELLARNO_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_pkg_src}/vellarno.svg
      DEPENDS ${_pkg_src}/vellarno.svg
      VERBATIM)
    list(APPEND _pkg_icons ${_png})
  endforeach()
  add_custom_target(vellarno_icons ALL DEPENDS ${_pkg_icons})
else()
  message(STATUS "rsvg-convert (Debian package librsvg2-bin) not found: "
                 "the icon is installed as SVG only")
endif()

# The one-line description: the Debian package's summary, and as a sentence
# what xscreensaver's settings dialog and the screen savers' menus show.
set(VELLARNO_SUMMARY "real-time demo of four particle swarms with fading trails")
string(SUBSTRING "${VELLARNO_SUMMARY}" 0 1 _first)
string(SUBSTRING "${VELLARNO_SUMMARY}" 1 -1 _rest)
string(TOUPPER "${_first}" _first)
set(VELLARNO_SUMMARY_SENTENCE "${_first}${_rest}.")

# The xscreensaver display mode, where Debian's xscreensaver looks for one
# under the prefix /usr: the program (a link to the installed binary) among
# the display modes in libexec/xscreensaver, which xscreensaver puts first
# in the PATH of its modes; the settings dialog's description; and the entry
# that other screen savers list.
configure_file(${_pkg_src}/xscreensaver.xml.in ${_pkg_bin}/xscreensaver/vellarno.xml @ONLY)
configure_file(${_pkg_src}/screensaver.desktop.in ${_pkg_bin}/screensavers/vellarno.desktop @ONLY)
# The links, made in the build tree and installed as links: to bin/ for a
# plain install, to games/ in the Debian package.
set(_saver_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
foreach(_to bin games)
  if(_to STREQUAL bin)
    file(RELATIVE_PATH _target ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
         ${CMAKE_INSTALL_FULL_BINDIR}/vellarno)
  else()
    file(RELATIVE_PATH _target /usr/${_saver_dir} /usr/games/vellarno)
  endif()
  file(MAKE_DIRECTORY ${_pkg_bin}/saver-link-${_to})
  file(CREATE_LINK ${_target} ${_pkg_bin}/saver-link-${_to}/vellarno SYMBOLIC)
endforeach()

# The AppStream description, with the project's version as its release.
set(VELLARNO_APPSTREAM_ID org.example.vellarno)
configure_file(${_pkg_src}/metainfo.xml.in
               ${_pkg_bin}/${VELLARNO_APPSTREAM_ID}.metainfo.xml @ONLY)

# Directories that the install makes get 0755 whatever the installer's
# umask (under umask 000 they would be writable by everyone).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# vellarno_install_dirs(COMPONENT DIR... [EXCLUDE_FROM_ALL]): at install
# time, before the component's files, each DIR under the prefix (under
# DESTDIR, and in cpack's staging) and each directory leading to it that
# does not exist yet is made and given the mode above. CMake makes the
# directories of an installed file with that mode too, but through mkdir,
# which the installer's umask still masks: under umask 077 they would be
# 0700, and the package's would be packed so (lintian:
# non-standard-dir-perm), where no other user could reach the program or
# read its files. A directory that exists already (/usr/share, /usr/local's
# group-writable ones) keeps its own mode.
function(vellarno_install_dirs component)
  set(_dirs ${ARGN})
  set(_exclude)
  if(EXCLUDE_FROM_ALL IN_LIST _dirs)
    list(REMOVE_ITEM _dirs EXCLUDE_FROM_ALL)
    set(_exclude EXCLUDE_FROM_ALL)
  endif()
  install(CODE "
    foreach(_dir ${_dirs})
      set(_made)
      set(_path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${_dir}\")
      while(NOT EXISTS \"\${_path}\" AND NOT IS_SYMLINK \"\${_path}\")
        list(PREPEND _made \"\${_path}\")
        get_filename_component(_path \"\${_path}\" DIRECTORY)
      endwhile()
      foreach(_path IN LISTS _made)
        file(MAKE_DIRECTORY \"\${_path}\")
        file(CHMOD \"\${_path}\" DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
      endforeach()
    endforeach()"
    COMPONENT ${component} ${_exclude})
endfunction()

# Components: "program" is the binary in bin/ (what a plain cmake --install
# puts in place); "games" is the same binary in games/, for the Debian package
# only, since Debian keeps the binaries of its games section in /usr/games;
# "data" is everything else, shared by both.
vellarno_install_dirs(program ${CMAKE_INSTALL_BINDIR} ${_saver_dir})
vellarno_install_dirs(games games ${_saver_dir} EXCLUDE_FROM_ALL)
vellarno_install_dirs(data
  ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
  ${CMAKE_INSTALL_DATADIR}/applications/screensavers
  ${CMAKE_INSTALL_MANDIR}/man6
  ${CMAKE_INSTALL_DOCDIR}
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  ${CMAKE_INSTALL_DATADIR}/metainfo)
install(TARGETS vellarno RUNTIME
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS vellarno RUNTIME
        DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)
install(FILES ${_pkg_bin}/saver-link-bin/vellarno
        DESTINATION ${_saver_dir} COMPONENT program)
install(FILES ${_pkg_bin}/saver-link-games/vellarno
        DESTINATION ${_saver_dir} COMPONENT games EXCLUDE_FROM_ALL)
install(FILES ${_pkg_bin}/xscreensaver/vellarno.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config COMPONENT data)
install(FILES ${_pkg_bin}/screensavers/vellarno.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers COMPONENT data)
install(FILES ${_pkg_src}/vellarno.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT data)
install(FILES ${_pkg_bin}/vellarno.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT data)
install(FILES ${_pkg_src}/copyright ${_pkg_bin}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT data)
install(FILES ${_pkg_src}/vellarno.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT data)
if(VELLARNO_RSVG_CONVERT)
  install(DIRECTORY ${_pkg_bin}/icons/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT data
          FILES_MATCHING PATTERN vellarno.png)
endif()
install(FILES ${_pkg_bin}/${VELLARNO_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT data)

# Removes what the last cmake --install from this build put in place, and
# the one directory that is the project's alone, the documentation's:
#   cmake --build <build> --target uninstall
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DOWN_DIR=${CMAKE_INSTALL_DOCDIR}
          -P ${_pkg_src}/uninstall.cmake
  VERBATIM)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellarno)
set(CPACK_PACKAGE_VENDOR "The Vellarno developers")
set(CPACK_PACKAGE_CONTACT "${VELLARNO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VELLARNO_SUMMARY}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# and every directory that cpack packs has it too, the one it makes itself
# included, whatever the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${_pkg_src}/cpack_modes.cmake)

# One package made of the games and data components.
set(CPACK_COMPONENTS_ALL games data)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME vellarno)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLARNO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# cpack names the build machine's architecture; a cross build for 64-bit
# Arm (arm64/) makes the arm64 package.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
# Depends comes from the libraries the binary links (libSDL-1.2.so.0 gives
# the SDL 1.2 runtime, libsdl1.2debian).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Where SDL 1.2 is the layer over SDL2 and the desktop is Wayland, a window
# gets its title bar from a libdecor plugin on compositors that draw none
# (weston, mutter); Debian 12 and 13 both have this one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
# It is also an xscreensaver display mode.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
# Refuses to make the package without the tools that find those, or
# without the rendered icons.
set(CPACK_PROJECT_CONFIG_FILE ${_pkg_src}/cpack_checks.cmake)
set(CPACK_VELLARNO_ICONS_RENDERED ${VELLARNO_RSVG_CONVERT})
# The summary above becomes the first line of Description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vellarno opens an 800x600 window, or the full screen when it is started
with any argument, and animates four coloured swarms of 256 particles.
Each swarm's white leader wanders toward a target that jumps about once
a second; its followers, in red, green, yellow or light blue, steer after
it. Every particle leaves a fading trail of its last 64 positions.
Any key, or closing the window, ends the demo. It is also a display
mode for xscreensaver.")

include(CPack)
