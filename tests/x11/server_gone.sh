#!/bin/bash
# server_gone.sh PROGRAM XPROBE SDL_RUNTIME CASE - the X server goes away
# while the demo runs (the desktop session ended): Xlib ends the process,
# and it must end at once, with status 1, rather than hang in SDL's
# shut-down over the dead connection (as the layer over SDL2 did, on
# Debian 12 through OpenGL, on Debian 13 through its software renderer).
#   window         the program's own choice of path
#   render_opengl  SDL_RENDER_DRIVER=opengl, set by the user
#   full_screen    an argument (under a window manager on the layer)
#   sigpipe        the SIGPIPE that a write to the gone server's connection
#                  can raise before Xlib sees the loss (which comes first is
#                  a race no test can time), sent while the server stays:
#                  the same end, status 1 at once
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

settings=() args=()
case $case in
window) ;;
render_opengl) settings=(SDL_RENDER_DRIVER=opengl) ;;
full_screen) args=(word) ;;
sigpipe) ;;
*) fail "unknown case $case" ;;
esac

# The probe would go with the server, and with it the run's own status.
XPROBE=
start_flipping "${settings[@]}" -- "${args[@]}"

if [ "$case" = sigpipe ]; then
    kill -PIPE "$(program_pid)"
    wait_end 1
else
    stop_window_manager
    stop_x
    LIST_WINDOWS=: wait_end 1 # no server, no window
fi
echo PASS
