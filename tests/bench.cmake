# The benchmark's statistics (bench/stats.awk, which bench/run uses for
# every median, range and frame-pacing figure) on small fixtures of numbers.
vellarno_tests_need(bench)
if(NOT bench_TESTS)
  return()
endif()

add_test(NAME bench.stats
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/bench/stats_test.sh ${CMAKE_SOURCE_DIR}/bench/stats.awk)
set_tests_properties(bench.stats PROPERTIES TIMEOUT 60)
