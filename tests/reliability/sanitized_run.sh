#!/bin/bash
# sanitized_run.sh PROGRAM [TESTCLOCK START] - a real run of the program
# built with AddressSanitizer and UndefinedBehaviorSanitizer, under Xvfb:
# it must end with status 0 and the sanitizers must report nothing (ctest
# supplies their settings, tests/sanitize/options.cmake).
#
# Without a clock it runs on the real tick count for three seconds and a key
# press ends it. With the virtual clock TESTCLOCK, the tick count starts at
# START and 400 frames are run (the clock posts the key press in the last);
# START just below 2^31 or 2^32 makes the run cross the tick count's sign
# change or its wrap, and every frame must then still be shown 16 ms after
# the one before with a wait of exactly 16 ms.
set -uo pipefail
here=$(dirname "$0")
source "$here/../xvfb.sh"
source "$here/../preload.sh"
source "$here/demo.sh"
prog=$1 clock=${2:-} start=${3:-}
frames=400

grep -q 'libasan\.so' <<<"$(ldd "$prog")" || { echo "$prog is not built with the sanitizers" >&2; exit 1; }

start_xvfb 24 1024x768 || exit 1
if [ -z "$clock" ]; then
    start_demo "$prog"
    wait_window
    sleep 3
    end_demo
else
    export TESTCLOCK_LOG=$DEMO_DIR/clock.log TESTCLOCK_START=$start TESTCLOCK_QUIT_AT=$frames
    LD_PRELOAD=$(preload_for "$prog" "$clock") start_demo "$prog"
    for ((i = 0; i < 600; i++)); do
        kill -0 "$DEMO_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$DEMO_PID" 2>/dev/null && fail "still running after 60 s; the clock posts its key in frame $frames"
    DEMO_RC=0
    wait "$DEMO_PID" || DEMO_RC=$?
    DEMO_PID=
fi

[ "$DEMO_RC" -eq 0 ] || fail "exit status $DEMO_RC, want 0"
[ -s "$DEMO_DIR/stderr" ] && fail "the sanitizers reported something"
[ -s "$DEMO_DIR/stdout" ] && fail "the program printed something"

if [ -n "$clock" ]; then
    # Flips 16 ms apart (modulo 2^32) and waits of 16 ms, across the change.
    awk -v frames=$frames -v start=$start '
        $1 == "flip" {
            if (n && ($3 - last + 4294967296) % 4294967296 != 16) {
                print "frame " $2 " shown at " $3 ", frame " n " at " last; bad = 1
            }
            if ($3 < start) crossed = 1
            n = $2; last = $3
        }
        $1 == "delay" && $2 != 16 { print "a wait of " $2 " ms at " $3; bad = 1 }
        END {
            if (n != frames) { print n + 0 " frames shown, want " frames; bad = 1 }
            if (start >= 2147483648 - 16 * frames && start < 2147483648 &&
                last < 2147483648) { print "the run ended before 2^31"; bad = 1 }
            if (start >= 4294967296 - 16 * frames && !crossed) {
                print "the run ended before the wrap"; bad = 1
            }
            exit bad
        }' "$TESTCLOCK_LOG" || fail "the schedule broke across the tick count's change"
    echo "$frames frames from tick $start to $(awk '$1 == "flip" { t = $3 } END { print t }' "$TESTCLOCK_LOG"), 16 ms apart, sanitizers silent"
else
    echo "three seconds on the real clock, sanitizers silent"
fi
