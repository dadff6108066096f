#!/bin/bash
# valgrind_memcheck.sh PROGRAM - a real run of about two seconds under
# valgrind's memcheck, ended by a key press: no invalid read or write and no
# use of an uninitialised value. Leaks are LeakSanitizer's business (the
# sanitized build); suppressions, if any, name SDL and X11 internals only.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xvfb.sh"
source "$here/demo.sh"
prog=$1

start_xvfb 24 1024x768 || exit 1
start_demo valgrind --tool=memcheck --error-exitcode=99 --leak-check=no \
    --track-origins=yes --num-callers=30 \
    --suppressions="$here/valgrind.supp" --log-file="$DEMO_DIR/memcheck.log" "$prog"
wait_window 60
sleep 2
end_demo 60

# Every process memcheck watched (a library may fork) must report none.
summaries=$(grep -c 'ERROR SUMMARY:' "$DEMO_DIR/memcheck.log")
clean=$(grep -c 'ERROR SUMMARY: 0 errors' "$DEMO_DIR/memcheck.log")
if [ "$DEMO_RC" -ne 0 ] || [ "$summaries" -eq 0 ] || [ "$clean" -ne "$summaries" ]; then
    cat "$DEMO_DIR/memcheck.log" >&2
    fail "memcheck found errors (exit status $DEMO_RC)"
fi
grep -E 'ERROR SUMMARY|suppressed:' "$DEMO_DIR/memcheck.log"
