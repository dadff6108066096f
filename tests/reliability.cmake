# Reliability tests: the real program under sanitizers and valgrind, hostile
# command lines, failing surface locks, and static analysis of src/.
#
# Every test here runs the real executable (or reads the sources); the
# scripts live in tests/reliability/.

set(rel_dir ${CMAKE_CURRENT_LIST_DIR}/reliability)
vellarno_tests_need(reliability)
if(NOT reliability_TESTS)
  return()
endif()

# Watches the program's SDL calls; can make SDL_LockSurface fail.
add_library(sdl_probe MODULE ${rel_dir}/sdl_probe.cpp)
target_include_directories(sdl_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib)
target_link_libraries(sdl_probe PRIVATE SDL::SDL ${CMAKE_DL_LIBS})
target_compile_options(sdl_probe PRIVATE -Wall -Wextra)

function(vellarno_reliability_test name)
  add_test(NAME reliability.${name} COMMAND bash ${ARGN})
  set_tests_properties(reliability.${name} PROPERTIES TIMEOUT 180)
endfunction()

# Command lines that people and scripts really produce; the arguments are
# only counted. Each case is a row of the table in command_line.sh.
foreach(case none many long empty not_text)
  vellarno_reliability_test(command_line.${case}
    ${rel_dir}/command_line.sh $<TARGET_FILE:vellarno> $<TARGET_FILE:sdl_probe> ${case})
endforeach()

# On a 16-bit and a 24-bit screen: the program draws 16- or 32-bit pixels.
foreach(depth 16 24)
  vellarno_reliability_test(lock_failure.${depth}
    ${rel_dir}/lock_failure.sh $<TARGET_FILE:vellarno> $<TARGET_FILE:sdl_probe> ${depth})
endforeach()

vellarno_reliability_test(static_analysis
  ${rel_dir}/static_analysis.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})

if(VELLARNO_SANITIZE)
  # A few seconds on the real clock, then runs on the virtual clock of
  # tests/schedule that cross the tick count's sign change (2^31 ms, after
  # 24.8 days) and its wrap (2^32 ms, after 49.7 days).
  vellarno_reliability_test(sanitized_run
    ${rel_dir}/sanitized_run.sh $<TARGET_FILE:vellarno>)
  set(ticks_rows)
  if(schedule_TESTS) # the clock is the schedule group's
    set(ticks_rows "sign_change 2147480448" "wrap 4294964096")
  endif()
  foreach(row ${ticks_rows})
    separate_arguments(row)
    list(GET row 0 name)
    list(GET row 1 start)
    vellarno_reliability_test(sanitized_tick_${name}
      ${rel_dir}/sanitized_run.sh $<TARGET_FILE:vellarno> $<TARGET_FILE:testclock> ${start})
  endforeach()
else()
  # valgrind and AddressSanitizer cannot share a process.
  vellarno_tests_need(reliability.valgrind)
  if(reliability.valgrind_TESTS)
    vellarno_reliability_test(valgrind_memcheck
      ${rel_dir}/valgrind_memcheck.sh $<TARGET_FILE:vellarno>)
  endif()
endif()
