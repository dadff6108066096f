#!/bin/bash
# lock_failure.sh PROGRAM PROBE DEPTH - the real program on a DEPTH-bit screen
# (16 or 24: it draws 16- or 32-bit pixels), with SDL_LockSurface
# failing in some frames: such a frame writes no pixel (no clear, no unlock,
# no flip, the surface unchanged), nothing crashes, and the loop goes on:
# the frames after it are drawn and shown again, and a key ends the run
# with status 0.
source "$(dirname "$0")/../lib/harness.sh"
PROG=$1 probe=$2 depth=$3

fail_from=10 fail_to=14 fail_alone=40 # a run of failed frames, and one more
frames_wanted=80

start_x "$depth" 1024x768
export SDL_PROBE_LOG=$WORK/probe.log SDL_PROBE_FAIL="$fail_from-$fail_to,$fail_alone"
PRELOAD=$probe start_demo
wait_window
enough_frames() {
    running || fail_ended "by itself"
    local log
    log=$(cat "$SDL_PROBE_LOG" 2>/dev/null) || return 1
    [ "$(grep -c '^frame ' <<<"$log")" -ge $frames_wanted ]
}
poll 20 enough_frames || fail "fewer than $frames_wanted frames within 20 s"
press_key
wait_end 0
[ ! -s "$WORK/stdout" ] || fail "the program printed something"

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
