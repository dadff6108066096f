#!/bin/bash
# first_frame.sh PROGRAM XPROBE SDL_RUNTIME HOLD_LIB DEPTH - the first frame,
# drawn before the swarms first move, holds every particle as one pixel at
# full brightness: the screenshot shows black, white (the leaders) and the
# four swarm colours, all six and nothing else. HOLD_LIB keeps that frame
# on the screen. On a 16-bit screen (DEPTH 16) colours compare in 565.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
hold=$1 depth=$2
reduce_to=
[ "$depth" = 16 ] && reduce_to=565
set_tolerance "$reduce_to"

start_x "$depth" 1024x768
export HOLD_FIRST_FRAME_MARK=$WORK/shown
PRELOAD=$hold start_demo
wait_window
poll 10 test -e "$HOLD_FIRST_FRAME_MARK" || fail "the first frame was never flipped"

still_colours $reduce_to >"$WORK/allowed"
# The frame is held, so it may be taken again until all of it has arrived.
all_six() {
    shot "$WORK/frame.png"
    colours "$WORK/frame.png" $reduce_to >"$WORK/found"
    local missing
    missing=$(unmatched "$WORK/allowed" "$WORK/found") || fail "cannot compare colours"
    [ -z "$missing" ]
}
poll 5 all_six || fail "missing colours: $(unmatched "$WORK/allowed" "$WORK/found" | tr '\n' ' ')"
only_colours "$WORK/found" "$WORK/allowed"

still_running "the first frame"
press_key
wait_end 0
echo PASS
