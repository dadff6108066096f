#!/bin/bash
# server_gone.sh PROGRAM XPROBE SDL_RUNTIME CASE - the X server goes away
# while the demo runs (the desktop session ended): Xlib ends the process,
# and it must end at once, with status 1, rather than hang in SDL's
# shut-down over the dead connection (as the layer over SDL2 did, on
# Debian 12 through OpenGL, on Debian 13 through its software renderer).
#   window         the program's own choice of path
#   render_opengl  SDL_RENDER_DRIVER=opengl, set by the user
#   full_screen    an argument (under a window manager on the layer)
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

settings=() args=()
case $case in
window) ;;
render_opengl) settings=(SDL_RENDER_DRIVER=opengl) ;;
full_screen) args=(word) ;;
*) fail "unknown case $case" ;;
esac

# The probe would go with the server, and with it the run's own status.
XPROBE=
start_flipping "${settings[@]}" -- "${args[@]}"

stop_window_manager
stop_x
LIST_WINDOWS=: wait_end 1 # no server, no window
echo PASS
