#!/bin/bash
# valgrind_memcheck.sh PROGRAM - a real run of about two seconds under
# valgrind's memcheck, ended by a key press: no invalid read or write and no
# use of an uninitialised value. Leaks are LeakSanitizer's business (the
# sanitized build); suppressions, if any, name SDL and X11 internals only.
source "$(dirname "$0")/../lib/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
PROG=$1

start_x 24 1024x768
# valgrind's run is some 50 times slower; it exits 99 on an error.
LAUNCHER=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=no
    --track-origins=yes --num-callers=30
    --suppressions="$here/valgrind.supp" --log-file="$WORK/memcheck.log")
WINDOW_LIMIT=90 END_LIMIT=60 RUN_LIMIT=170
start_demo
wait_window
sleep 2
FAIL_SHOWS=("$WORK/memcheck.log")
press_key
wait_end 0

# Every process memcheck watched (a library may fork) must report none.
log=$(cat "$WORK/memcheck.log")
summaries=$(grep -c 'ERROR SUMMARY:' <<<"$log" || true)
clean=$(grep -c 'ERROR SUMMARY: 0 errors' <<<"$log" || true)
[ "$summaries" -gt 0 ] && [ "$clean" -eq "$summaries" ] || fail "memcheck found errors"
grep -E 'ERROR SUMMARY|suppressed:' <<<"$log"
