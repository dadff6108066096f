# sanitize.cmake - build options for the reliability checks.
#
#   -DVELLARNO_SANITIZE=ON   builds the program's units, the executable and
#                            everything that links them (the unit tests) with
#                            AddressSanitizer and UndefinedBehaviorSanitizer;
#                            ctest then runs every test with the sanitizer
#                            settings of tests/sanitize/options.cmake.
#
# Included once the program's targets exist.

option(VELLARNO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VELLARNO_SANITIZE)
  set(VELLARNO_SANITIZE_FLAGS
    -fsanitize=address,undefined
    -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_compile_options(vellarno_core PUBLIC ${VELLARNO_SANITIZE_FLAGS})
  target_link_options(vellarno_core PUBLIC ${VELLARNO_SANITIZE_FLAGS})
  target_compile_options(vellarno PRIVATE ${VELLARNO_SANITIZE_FLAGS})
  target_link_options(vellarno PRIVATE ${VELLARNO_SANITIZE_FLAGS})
  set_property(DIRECTORY APPEND PROPERTY
    TEST_INCLUDE_FILES ${CMAKE_SOURCE_DIR}/tests/sanitize/options.cmake)
endif()
