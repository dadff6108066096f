# windows.cmake - installation and packages of the Windows build (included
# in place of packaging/packaging.cmake when cross-building for Windows).
#
#   cmake --install <build> --prefix DIR
#       DIR/vellarno.exe, SDL.dll, README.txt and SDL's licence texts, all
#       in one folder: Windows finds SDL.dll beside the program
#   cpack --config <build>/CPackConfig.cmake    (or the "package" target)
#       vellarno-<version>-win64.zip: that folder, zipped
#       vellarno-<version>-win64.exe: an NSIS installer of the same files
#       for the user who runs it, with no administrator rights, into
#       %LOCALAPPDATA%\Programs\Vellarno, with the user's own Start-menu
#       entries and uninstall registration (windows/nsis/NSIS.template.in)
#
# SDL comes from the prefix in CMAKE_PREFIX_PATH that tools/windows builds
# from Debian's libsdl1.2 source package: bin/SDL.dll, and in
# share/doc/SDL/ the texts that SDL's licence asks to ship with it (its
# README-SDL.txt and COPYING, Debian's copyright file listing the notices
# of every source file), SOURCE, the source package's name and version,
# and SOURCE-FILES, the names of its files.

# The C++ runtime goes into the program itself, so that the folder needs
# nothing but SDL.dll and what every Windows has. No link time stamp, so
# that one source gives one program.
target_link_options(vellarno PRIVATE -static-libgcc -static-libstdc++
                    -Wl,--no-insert-timestamp)

find_file(VELLARNO_SDL_DLL SDL.dll PATH_SUFFIXES bin REQUIRED)
find_path(VELLARNO_SDL_DOC README-SDL.txt PATH_SUFFIXES share/doc/SDL REQUIRED)
file(STRINGS ${VELLARNO_SDL_DOC}/SOURCE VELLARNO_SDL_SOURCE LIMIT_COUNT 1)
# The files of that source package, which a release ships beside the zip
# and the installer; README.txt names them, one a line (the line ends are
# CRLF already: configure_file converts only the template's own).
file(STRINGS ${VELLARNO_SDL_DOC}/SOURCE-FILES _sdl_source_files)
list(JOIN _sdl_source_files "\r\n    " VELLARNO_SDL_SOURCE_FILES)

set(_win_src ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(_win_bin ${CMAKE_CURRENT_BINARY_DIR}/windows)

# Text files for Windows users get Windows line endings.
configure_file(${_win_src}/README.txt.in ${_win_bin}/README.txt
               @ONLY NEWLINE_STYLE CRLF)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright _win_terms)
string(REPLACE "\n" "\r\n" _win_terms "${_win_terms}")
file(WRITE ${_win_bin}/LICENSE.txt "${_win_terms}")

# SDL.dll beside the program in the build tree too, so that it runs there.
add_custom_command(TARGET vellarno POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELLARNO_SDL_DLL} $<TARGET_FILE_DIR:vellarno>
  VERBATIM)

install(TARGETS vellarno RUNTIME DESTINATION .)
install(FILES ${VELLARNO_SDL_DLL} ${_win_bin}/README.txt DESTINATION .)
# SDL's licence texts as SDL ships them, under names that say whose they are.
install(FILES ${VELLARNO_SDL_DOC}/README-SDL.txt DESTINATION .)
install(FILES ${VELLARNO_SDL_DOC}/COPYING DESTINATION . RENAME COPYING-SDL.txt)
install(FILES ${VELLARNO_SDL_DOC}/copyright DESTINATION . RENAME COPYRIGHT-SDL.txt)

# The zip unpacks into one folder of its own name, as archives do by default.
set(CPACK_GENERATOR ZIP NSIS)
# Its entries are root's, whoever builds it (zip_owner.pl).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_owner.cmake)
# The NSIS code below holds backslashes and dollars that must reach the
# installer script as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME vellarno)
set(CPACK_PACKAGE_VENDOR "The Vellarno developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "real-time demo of four particle swarms with fading trails")
set(CPACK_PACKAGE_FILE_NAME vellarno-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vellarno)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vellarno)
set(CPACK_RESOURCE_FILE_LICENSE ${_win_bin}/LICENSE.txt)

# A 64-bit installer: Debian's NSIS makes 32-bit ones unless told, and those
# need 32-bit Windows support, which a 64-bit system may lack (wine64 alone
# does).
# Files install with the time of their installation: the installer keeps
# no build times, so that one source gives one installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
# The installer's script is the one in windows/nsis: CPack's own asks for
# administrator rights and installs into Program Files, where an ordinary
# user cannot write, so SDL could not make stdout.txt beside the program
# and a start-up message would be lost.
list(APPEND CMAKE_MODULE_PATH ${_win_src}/nsis)
set(CPACK_NSIS_PACKAGE_NAME Vellarno)
set(CPACK_NSIS_DISPLAY_NAME Vellarno)
set(CPACK_NSIS_INSTALLED_ICON_NAME vellarno.exe)
# Two Start-menu entries, the window and the full screen (any argument).
# CPack's own entries assume a bin/ folder; the program sits at the top.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Vellarno.lnk" "$INSTDIR\vellarno.exe"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Vellarno (full screen).lnk" "$INSTDIR\vellarno.exe" "full"
]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$STARTMENU_FOLDER\Vellarno.lnk"
  Delete "$SMPROGRAMS\$STARTMENU_FOLDER\Vellarno (full screen).lnk"
]])

include(CPack)
