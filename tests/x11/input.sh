#!/bin/bash
# input.sh PROGRAM XPROBE SDL_RUNTIME CASE - what ends a run and what does
# not. CASE key: a key press ends it. close: the window manager's close
# (WM_DELETE_WINDOW) ends it. ignored: a key release on its own, mouse
# motion and clicks leave it running; a key press then ends it. Every
# ending exits with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

start_x 24 1024x768
start_demo
wait_window

end_by "$case"
echo PASS
