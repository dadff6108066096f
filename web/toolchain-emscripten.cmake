# toolchain-emscripten.cmake - builds for the browser with the Emscripten
# that em-config names (Debian's emscripten package: /usr/share/emscripten),
# through Emscripten's own toolchain file, as emcmake would pass it.
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=web/toolchain-emscripten.cmake
#
# (the build-web preset does this).
if(NOT VELLARNO_EMSCRIPTEN_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT
    OUTPUT_VARIABLE VELLARNO_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE em_config_result)
  if(NOT em_config_result EQUAL 0 OR NOT EXISTS "${VELLARNO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "em-config names no Emscripten with a CMake toolchain file "
                        "(install Debian's emscripten package, or run tools/web)")
  endif()
endif()
include(${VELLARNO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
