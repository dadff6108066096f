#!/bin/bash
# startup.sh PROGRAM XPROBE SDL_RUNTIME CASE - the start-up failures, each
# produced for real. stdout is exactly the message and a newline, the exit
# status is 1, no window is ever mapped and nothing is left running.
#   driver  SDL_VIDEODRIVER names no driver: SDL_Init fails
#   depth8  an 8-bit screen: neither 2 nor 4 bytes per pixel
#   depth30 a 30-bit screen: 4 bytes per pixel, but 10-bit channels that
#           8-bit colours cannot be mapped into
#   mute    an X server that accepts the connection and never answers
#           (xprobe mute): SDL_Init would wait for its reply for ever; the
#           demo gives it 10 s, then fails as a refused SDL_Init does
#   mode    a 640 x 480 screen and an argument: no 800 x 600 full screen.
#           The layer over SDL2 grants it, scaling, so there the demo must
#           run full screen (under a window manager, through which the
#           layer takes it) and end on a key instead.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

driver=
args=()
case $case in
driver) depth=24 size=1024x768 driver=nonesuch message=$SDL_ERROR_LINE ;;
mute) depth=24 size=1024x768 message=$SDL_ERROR_LINE ;;
depth8) depth=8 size=1024x768 message=$BAD_FORMAT_LINE ;;
depth30) depth=30 size=1024x768 message=$BAD_FORMAT_LINE ;;
mode) depth=24 size=640x480 args=(word) message=$MODE_ERROR_LINE ;;
*) fail "unknown case $case" ;;
esac

start_x "$depth" "$size"

if [ "$case" = mode ] && [ "$RUNTIME" = compat ]; then
    start_window_manager
    start_demo "${args[@]}"
    wait_window
    poll 5 holds_full_screen || fail "the demo does not hold the full screen"
    covering_window >/dev/null || fail "the window does not cover the 640 x 480 screen"
    press_key
    wait_end 0
    full_screen_asked || fail "the demo did not ask the window manager for the full screen"
    echo PASS
    exit 0
fi

if [ "$case" = mute ]; then
    # The probe watches the Xvfb above for windows; the demo alone talks
    # to the mute server.
    "$XPROBE" mute >"$WORK/mute" 2>&1 &
    mute_pid=$!
    at_exit 'end_helper "$mute_pid"'
    mute_up() { [[ $(cat "$WORK/mute") == :* ]]; }
    poll 5 mute_up || fail "xprobe mute did not say its display: $(cat "$WORK/mute")"
    LAUNCHER=(env DISPLAY="$(awk 'NR == 1' "$WORK/mute")")
    END_LIMIT=30
fi
if [ -n "$driver" ]; then export SDL_VIDEODRIVER=$driver; fi
start_demo "${args[@]}"
wait_end 1
if [ "$case" = mute ]; then
    grep -qx accepted "$WORK/mute" || fail "the demo never connected to the mute server"
fi

printf '%s\n' "$message" >"$WORK/expected"
cmp -s "$WORK/stdout" "$WORK/expected" ||
    fail "stdout is $(od -c "$WORK/stdout"), expected \"$message\\n\""
[ "$(report_says mapped)" = 0 ] || fail "a window was shown: $(cat "$WORK/report")"
echo PASS
