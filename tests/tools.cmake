# The project's own tools, which run as root, mount, remove folders and
# start long work: tools/debroot removes only its own roots and leaves
# nothing running or mounted when it is ended, tools/check reports every
# stage, ends cleanly on a signal or its own death and blames a stage only
# for what its tests write into the home, a tool run through sudo gives
# back what it made (sudo), bench/run takes only plain variant
# names, the tests' harness keeps its named checks, WORK, environment and
# time scale as it says, and the facts the tools share (tools/facts.sh)
# hold on known inputs. Those that mount or give files away need root
# (without, they say so and count as skipped; label root);
# debroot_make asks the Debian archive that apt uses whether it has the
# suite.
# A sanitizer build has nothing of these to find.
if(VELLARNO_SANITIZE)
  return()
endif()
vellarno_tests_need(tools)
if(NOT tools_TESTS)
  return()
endif()

foreach(_case debroot_remove debroot_run debroot_make check sudo bench_names needs harness facts)
  add_test(NAME tools.${_case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tools/${_case}.sh)
  set_tests_properties(tools.${_case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endforeach()
# Label root: tools/debroot needs root, and so does giving files to
# another user; a plain user's tools/check leaves them out, and names them.
set_property(TEST tools.debroot_remove tools.debroot_run tools.debroot_make tools.sudo
  APPEND PROPERTY LABELS root)
