#!/bin/bash
# installed_run.sh - run inside a fresh Debian root where the release's
# package has just been installed: the installed program, started as a
# user would (/usr/games/vellarno), opens its window on a private X server
# and a key press ends it with exit status 0.
set -uo pipefail
CAPTION='           Vellarno'

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/log" ] && { echo "the program said:" >&2; cat "$work/log" >&2; }
    exit 1
}

# poll SECONDS WHAT CMD...: runs CMD every 0.1 s until it succeeds; fails
# naming WHAT after SECONDS.
poll() {
    local seconds=$1 what=$2 i
    shift 2
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    fail "waited $seconds s for $what"
}

work=$(mktemp -d)
trap 'kill $prog $xvfb 2>/dev/null; rm -rf "$work"' EXIT
prog= xvfb=

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
poll 10 "Xvfb to start" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

running() { kill -0 "$prog" 2>/dev/null; }
has_window() {
    running || fail "the program ended before its window appeared"
    win=$(xdotool search --onlyvisible --name "^${CAPTION}\$" 2>/dev/null) && [ -n "$win" ]
}
ended() { ! running; }

/usr/games/vellarno >"$work/log" 2>&1 &
prog=$!
poll 15 "the window captioned \"$CAPTION\"" has_window
win=${win%%$'\n'*}
sleep 0.5
running || fail "the program ended on its own"
# The pointer over the window gives it the focus (no window manager runs).
xdotool mousemove --window "$win" 400 300 key space || fail "xdotool could not press a key"
poll 5 "the program to end after a key press" ended
wait "$prog"
status=$?
prog=
[ "$status" -eq 0 ] || fail "exit status $status after a key press"
echo "the window appeared, a key ended the program, exit status 0"
