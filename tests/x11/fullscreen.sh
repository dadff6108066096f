#!/bin/bash
# fullscreen.sh PROGRAM XPROBE SDL_RUNTIME - any argument, here a single
# word, makes the demo take the whole 1024 x 768 screen; a key press ends
# it with status 0. On the layer over SDL2 a window manager runs, through
# which the layer takes the full screen.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments

start_x 24 1024x768
if [ "$RUNTIME" = compat ]; then start_window_manager; fi
start_demo word
wait_window
poll 5 holds_full_screen || fail "the demo does not hold the full screen"
press_key
wait_end 0
full_screen_asked || fail "the demo did not ask the window manager for the full screen"
echo PASS
