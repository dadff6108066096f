#!/bin/bash
# lock_failure.sh PROGRAM PROBE - the real program, with SDL_LockSurface
# failing in some frames: such a frame writes no pixel (no clear, no unlock,
# no flip, the surface unchanged), nothing crashes, and the loop goes on:
# the frames after it are drawn and shown again, and a key ends the run
# with status 0.
set -uo pipefail
here=$(dirname "$0")
source "$here/../xvfb.sh"
source "$here/../preload.sh"
source "$here/demo.sh"
prog=$1 probe=$2

fail_from=10 fail_to=14 fail_alone=40 # a run of failed frames, and one more
frames_wanted=80

start_xvfb 24 1024x768 || exit 1
export SDL_PROBE_LOG=$DEMO_DIR/probe.log SDL_PROBE_FAIL="$fail_from-$fail_to,$fail_alone"
LD_PRELOAD=$(preload_for "$prog" "$probe") start_demo "$prog"
wait_window
for ((i = 0; i < 200; i++)); do
    [ "$(grep -c '^frame ' "$SDL_PROBE_LOG" 2>/dev/null)" -ge $frames_wanted ] && break
    kill -0 "$DEMO_PID" 2>/dev/null || break
    sleep 0.1
done
end_demo

[ "$DEMO_RC" -eq 0 ] || fail "exit status $DEMO_RC, want 0"
[ -s "$DEMO_DIR/stdout" ] && fail "the program printed something"

want=1
while read -r _ number lock fills unlocks flips changed; do
    [ "$number" -eq $want ] || fail "frame $number recorded where $want was due"
    want=$((number + 1))
    got="$lock $fills $unlocks $flips $changed"
    if [ "$number" -ge $fail_from ] && [ "$number" -le $fail_to ] ||
        [ "$number" -eq $fail_alone ]; then
        [ "$got" = "fail 0 0 0 0" ] ||
            fail "frame $number with a failed lock: $got (want no fill, unlock, flip or change)"
    else
        [ "$got" = "ok 1 1 1 -" ] || fail "frame $number: $got (want one fill, unlock and flip)"
    fi
done < <(grep '^frame ' "$SDL_PROBE_LOG")
[ $((want - 1)) -ge $frames_wanted ] || fail "only $((want - 1)) frames recorded"
echo "$((want - 1)) frames; locks failed in frames $SDL_PROBE_FAIL and nothing was drawn there"
