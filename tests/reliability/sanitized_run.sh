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
source "$(dirname "$0")/../lib/harness.sh"
PROG=$1 clock=${2:-} start=${3:-}
frames=400

ldd_out=$(ldd "$PROG") || fail "ldd $PROG"
[[ $ldd_out == *libasan.so* ]] || fail "$PROG is not built with the sanitizers"

start_x 24 1024x768
if [ -z "$clock" ]; then
    start_demo
    wait_window
    sleep 3
    press_key
    wait_end 0
else
    export TESTCLOCK_LOG=$WORK/clock.log TESTCLOCK_START=$start TESTCLOCK_QUIT_AT=$frames
    # the clock posts its key in the last frame
    END_LIMIT=60
    PRELOAD=$clock start_demo
    wait_end 0
fi
[ ! -s "$WORK/stderr" ] || fail "the sanitizers reported something"
[ ! -s "$WORK/stdout" ] || fail "the program printed something"

if [ -n "$clock" ]; then
    # Flips FRAME_MS apart (modulo 2^32) and waits of FRAME_MS, across the
    # change.
    awk -v frames=$frames -v start=$start -v ms="$FRAME_MS" '
        $1 == "flip" {
            if (n && ($3 - last + 4294967296) % 4294967296 != ms) {
                print "frame " $2 " shown at " $3 ", frame " n " at " last; bad = 1
            }
            if ($3 < start) crossed = 1
            n = $2; last = $3
        }
        $1 == "delay" && $2 != ms { print "a wait of " $2 " ms at " $3; bad = 1 }
        END {
            if (n != frames) { print n + 0 " frames shown, want " frames; bad = 1 }
            if (start >= 2147483648 - ms * frames && start < 2147483648 &&
                last < 2147483648) { print "the run ended before 2^31"; bad = 1 }
            if (start >= 4294967296 - ms * frames && !crossed) {
                print "the run ended before the wrap"; bad = 1
            }
            exit bad
        }' "$TESTCLOCK_LOG" || fail "the schedule broke across the tick count's change"
    echo "$frames frames from tick $start to $(awk '$1 == "flip" { t = $3 } END { print t }' "$TESTCLOCK_LOG"), $FRAME_MS ms apart, sanitizers silent"
else
    echo "three seconds on the real clock, sanitizers silent"
fi
