# Unit tests of the program's units (GoogleTest).
#
# Every executable links the program's library with rand() wrapped, so that
# a test can script the 15-bit draws the program makes (tests/unit/
# scripted_rand.cpp). All of them open SDL's dummy video driver.
find_package(GTest QUIET)
vellarno_tests_need(unit FOUND GTest_FOUND)
if(NOT unit_TESTS)
  return()
endif()
include(GoogleTest)
vellarno_scaled(_unit_discovery 30)

function(vellarno_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/unit/scripted_rand.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/unit)
  target_link_libraries(${name} PRIVATE vellarno_core GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_options(${name} PRIVATE -Wl,--wrap=rand)
  vellarno_clean_env(${name} SDL_VIDEODRIVER=dummy)
  gtest_discover_tests(${name}
    TEST_PREFIX "unit."
    DISCOVERY_TIMEOUT ${_unit_discovery})
endfunction()

vellarno_unit_test(unit_frame_pin SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/frame_pin_test.cpp)
vellarno_unit_test(unit_random_placement SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/random_placement_test.cpp)
vellarno_unit_test(unit_trail_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/trail_render_test.cpp)
vellarno_unit_test(unit_swarm_step SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/swarm_step_test.cpp)
vellarno_unit_test(unit_host_flip SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/host_flip_test.cpp)

# The renderer takes its AVX2 path where the processor has it, its plain
# loop elsewhere. On a machine with AVX2 the tests above take the AVX2 one;
# these run the renderer's tests again under user-mode emulation of a
# processor without AVX2 (Westmere), so the plain loop is held to the same
# pixels. Emulation and the sanitizer runtime do not mix, so a sanitized
# build leaves them out.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT VELLARNO_SANITIZE)
  vellarno_tests_need(unit.without_avx2)
endif()
if(unit.without_avx2_TESTS)
  foreach(name unit_frame_pin unit_trail_render)
    add_test(NAME unit.without_avx2.${name}
             COMMAND ${VELLARNO_CLEAN_ENV} SDL_VIDEODRIVER=dummy
                     ${VELLARNO_PROGRAM_qemu_x86_64} -cpu Westmere $<TARGET_FILE:${name}>)
    set_tests_properties(unit.without_avx2.${name} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
