# sanitize.cmake - build options for the reliability checks.
#
#   -DVELLARNO_SANITIZE=ON   builds the program's units, the executable and
#                            everything that links them (the unit tests) with
#                            AddressSanitizer and UndefinedBehaviorSanitizer;
#                            ctest then runs every test with the sanitizer
#                            settings of tests/sanitize/options.cmake.
#
# compile_commands.json is always written: the static analysis test reads it.

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(VELLARNO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(VELLARNO_SANITIZE_FLAGS
  -fsanitize=address,undefined
  -fno-omit-frame-pointer
  -fno-sanitize-recover=undefined)

# The targets do not exist yet where this file is included, so the flags are
# attached once the top-level directory has been read.
function(vellarno_apply_sanitizers)
  target_compile_options(vellarno_core PUBLIC ${VELLARNO_SANITIZE_FLAGS})
  target_link_options(vellarno_core PUBLIC ${VELLARNO_SANITIZE_FLAGS})
  target_compile_options(vellarno PRIVATE ${VELLARNO_SANITIZE_FLAGS})
  target_link_options(vellarno PRIVATE ${VELLARNO_SANITIZE_FLAGS})
endfunction()

if(VELLARNO_SANITIZE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vellarno_apply_sanitizers)
  set_property(DIRECTORY APPEND PROPERTY
    TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/tests/sanitize/options.cmake)
endif()
