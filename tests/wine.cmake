# The Windows build under wine: vellarno.exe, the zip and the installer, run
# in private Xvfb servers and looked at from outside through the same
# harness as the X11 tests (tests/lib), with wine as its launcher. Each test
# has its own X server, wine prefix and copy of the program, so they run in
# parallel; two fixtures serve them all: wine's first start (a prefix to
# copy, removed once they are done) and the X probe. The time limits below
# are doubled in this build, as are the harness's (the time scale,
# tests/CMakeLists.txt).
find_file(VELLARNO_XFIXES_HEADER X11/extensions/Xfixes.h
  PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
vellarno_tests_need(wine FOUND VELLARNO_XFIXES_HEADER)
if(NOT wine_TESTS)
  return()
endif()

set(wine_dir ${CMAKE_CURRENT_LIST_DIR}/wine)
set(windows_bin ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(windows_template ${windows_bin}/wine-template)
set(windows_xprobe ${windows_bin}/xprobe)

# The probe talks to the X server beside wine, so it is a host program:
# this tree's compilers make Windows ones, hence the host's cc, as a test
# that the others wait for.
add_test(NAME wine.xprobe
  COMMAND ${VELLARNO_CLEAN_ENV} ${VELLARNO_PROGRAM_cc} -Wall -Wextra -Werror -o ${windows_xprobe}
          ${CMAKE_CURRENT_LIST_DIR}/x11/xprobe.c -lX11 -lXfixes)
set_tests_properties(wine.xprobe PROPERTIES FIXTURES_SETUP windows_xprobe TIMEOUT 30)

add_test(NAME wine.prefix COMMAND bash ${wine_dir}/prefix.sh make ${windows_template})
set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP windows_prefix TIMEOUT 150)
# The template is some 700 MB: it goes once the tests are done.
add_test(NAME wine.prefix_removed COMMAND bash ${wine_dir}/prefix.sh remove ${windows_template})
set_tests_properties(wine.prefix_removed PROPERTIES FIXTURES_CLEANUP windows_prefix TIMEOUT 30)

# wine_test(NAME SCRIPT [ARG...]): runs SCRIPT with the program and the
# probe, then ARGs.
function(wine_test name script)
  add_test(NAME wine.${name}
    COMMAND bash ${wine_dir}/${script}
      $<TARGET_FILE:vellarno> ${windows_xprobe} ${ARGN})
  set_tests_properties(wine.${name} PROPERTIES
    ENVIRONMENT WINE_TEMPLATE=${windows_template}
    FIXTURES_REQUIRED "windows_prefix;windows_xprobe"
    TIMEOUT 90)
endfunction()

foreach(depth 24 16)
  wine_test(window.${depth} window.sh ${depth})
endforeach()
wine_test(fullscreen fullscreen.sh)
foreach(case key close ignored)
  wine_test(input.${case} input.sh ${case})
endforeach()
foreach(case driver depth8 console redirect1)
  wine_test(startup.${case} startup.sh ${case})
endforeach()

wine_test(zip zip.sh ${CMAKE_BINARY_DIR}/vellarno-${PROJECT_VERSION}-win64.zip
  ${VELLARNO_SDL_DLL} ${VELLARNO_SDL_DOC})
wine_test(installer installer.sh ${CMAKE_BINARY_DIR}/vellarno-${PROJECT_VERSION}-win64.exe)
# Install, window checks and uninstall, each with its own time limits.
set_tests_properties(wine.installer PROPERTIES TIMEOUT 200)
