#!/bin/bash
# motion.sh PROGRAM XPROBE SDL_RUNTIME DEPTH - the running demo: screenshots
# half a second apart differ and hold only colours the renderer can make
# (black, and white and the four swarm colours at each of the 64
# brightness levels). On a 32-bit screen they show the fading trails:
# hundreds of distinct shades. On a 16-bit screen (DEPTH 16) colours
# compare in 565.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
depth=$1
reduce_to=
[ "$depth" = 16 ] && reduce_to=565
set_tolerance "$reduce_to"

# Of the 321 colours a frame can hold, a running demo shows nearly all: a
# shade is lost only where every pixel of it is drawn over, which happens
# to the four leaders' greys when they stand still. A still frame shows 6.
MIN_SHADES=250

start_screen "$depth" 1024x768
start_demo
wait_window
renderer_colours $reduce_to >"$WORK/allowed"

# The trails grow for 64 frames, about a second; take the first shot once
# they have (on 16 bits, once the swarms have begun to move).
trails_grown() {
    shot "$WORK/a.png"
    colours "$WORK/a.png" $reduce_to >"$WORK/a.colours"
    local n
    n=$(wc -l <"$WORK/a.colours")
    if [ "$depth" = 16 ]; then [ "$n" -gt 6 ]; else [ "$n" -ge "$MIN_SHADES" ]; fi
}
poll 10 trails_grown || fail "only $(wc -l <"$WORK/a.colours") colours after 10 s"
sleep 0.5
shot "$WORK/b.png"
colours "$WORK/b.png" $reduce_to >"$WORK/b.colours"

only_colours "$WORK/a.colours" "$WORK/allowed"
only_colours "$WORK/b.colours" "$WORK/allowed"
if [ "$depth" != 16 ]; then
    n=$(wc -l <"$WORK/b.colours")
    [ "$n" -ge "$MIN_SHADES" ] || fail "only $n shades half a second later"
fi
cmp -s <(convert "$WORK/a.png" rgb:-) <(convert "$WORK/b.png" rgb:-) &&
    fail "the screen did not change in half a second"

press_key
wait_end 0
echo PASS
