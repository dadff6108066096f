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
# On 16 bits, where shades merge, more than that shows the swarms moving.
min_shades=250
[ "$depth" = 16 ] && min_shades=7

start_x "$depth" 1024x768
start_demo
wait_window
moving_trails "$reduce_to" "$min_shades"
press_key
wait_end 0
echo PASS
