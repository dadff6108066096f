# The frame schedule of the real program, run under a virtual clock.
#
# testclock is an LD_PRELOAD library (plain C, never sanitized) that gives the
# built program a virtual SDL_GetTicks and SDL_Delay, makes chosen frames
# slow, posts the ending key press or quit and logs every reading, wait and
# flip. schedule_test runs the program under it on a private Xvfb screen,
# one run per case, and checks the log.
find_package(GTest QUIET)
vellarno_tests_need(schedule FOUND GTest_FOUND)
if(NOT schedule_TESTS)
  return()
endif()
enable_language(C)

add_library(testclock MODULE ${CMAKE_CURRENT_LIST_DIR}/schedule/testclock.c)
target_include_directories(testclock PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib)
target_link_libraries(testclock PRIVATE SDL::SDL ${CMAKE_DL_LIBS})
target_compile_options(testclock PRIVATE -Wall -Wextra)
set_target_properties(testclock PROPERTIES PREFIX "")

include(GoogleTest)
vellarno_scaled(_schedule_timeout 60)
vellarno_scaled(_schedule_discovery 30)

add_executable(schedule_test ${CMAKE_CURRENT_LIST_DIR}/schedule/schedule_test.cpp)
target_link_libraries(schedule_test PRIVATE GTest::gtest GTest::gtest_main)
target_include_directories(schedule_test PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(schedule_test PRIVATE
  VELLARNO_PROGRAM="$<TARGET_FILE:vellarno>"
  TESTCLOCK_LIBRARY="$<TARGET_FILE:testclock>"
  RUN_WITH_CLOCK="${CMAKE_CURRENT_LIST_DIR}/schedule/run_with_clock.sh")
add_dependencies(schedule_test vellarno testclock)
vellarno_clean_env(schedule_test)
gtest_discover_tests(schedule_test
  TEST_PREFIX "schedule."
  NO_PRETTY_VALUES
  PROPERTIES TIMEOUT ${_schedule_timeout}
  DISCOVERY_TIMEOUT ${_schedule_discovery})
