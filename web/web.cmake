# web.cmake - the browser build, included by the top-level CMakeLists.txt
# once the program's targets exist, when it is configured with Emscripten's
# toolchain file (emcmake, or the build-web preset through
# web/toolchain-emscripten.cmake).
#
# The same sources make vellarno.html, vellarno.js and vellarno.wasm:
# Emscripten's own SDL 1.2 stands in for libSDL, web/vellarno_web.js fills
# the calls it leaves short, web/shell.html is the page and web/web_main.cpp
# the entry that passes the program's exit status on.

# Emscripten's SDL 1.2 is part of its runtime: there is nothing to find,
# only its headers to name.
add_library(SDL::SDL INTERFACE IMPORTED)
target_compile_options(SDL::SDL INTERFACE -sUSE_SDL=1)

set(VELLARNO_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# vellarno_web_page(TARGET SOURCE): links TARGET as a page of its own, TARGET.html
# with its .js and .wasm, with the entry, the SDL helpers Emscripten lacks,
# the shim and the page around it. TARGET's main is in SOURCE, compiled as
# SDL_main, as SDL's header renames it where SDL has entry glue (and
# declares it extern "C"); web_main.cpp is then main. Called in the folder
# that adds TARGET, where the renaming applies.
#   ASYNCIFY        lets SDL_Delay and the shim's yield (both in
#                   vellarno_web.js) sleep on a browser timer instead of
#                   blocking the page
#   EXIT_RUNTIME    runs the atexit handlers and tells the page of the end
#   MINIFY_HTML=0   this Emscripten's HTML minifier fails on the page
function(vellarno_web_page target source)
  set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS main=SDL_main)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_sources(${target} PRIVATE ${VELLARNO_WEB_DIR}/web_main.cpp ${VELLARNO_WEB_DIR}/sdl_stdinc.cpp)
  target_link_options(${target} PRIVATE
    -sUSE_SDL=1
    -sASYNCIFY
    -sASYNCIFY_IMPORTS=SDL_FillRect,SDL_Delay
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${VELLARNO_WEB_DIR}/shell.html"
    "SHELL:--js-library ${VELLARNO_WEB_DIR}/vellarno_web.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${VELLARNO_WEB_DIR}/shell.html ${VELLARNO_WEB_DIR}/vellarno_web.js)
  # Linking runs Emscripten's JavaScript tools under node, which finds
  # Debian's acorn only through NODE_PATH when node is not Debian's own.
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
    env NODE_PATH=/usr/share/nodejs)
endfunction()

# The program's page goes into page/ of the build directory, a folder of
# its own (vellarno.html, .js and .wasm and nothing else), so that a web
# server can serve it without the rest of the build.
vellarno_web_page(vellarno ${CMAKE_CURRENT_SOURCE_DIR}/src/vellarno.cpp)
set_property(TARGET vellarno PROPERTY RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
