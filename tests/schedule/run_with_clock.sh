#!/bin/bash
# run_with_clock.sh PROGRAM TESTCLOCK - runs PROGRAM once on a private 24-bit
# Xvfb screen with the virtual clock TESTCLOCK preloaded, and exits with the
# program's status (124 when it is still running after 10 seconds). The
# clock's TESTCLOCK_* settings come from
# the environment.
source "$(dirname "$0")/../lib/harness.sh"
prog=$1 clock=$2
start_x 24
status=0
timeout -k "$(scaled 2)" "$(scaled 10)" env LD_PRELOAD="$(preload_for "$prog" "$clock")" "$prog" </dev/null || status=$?
exit "$status"
