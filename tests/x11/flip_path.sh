#!/bin/bash
# flip_path.sh PROGRAM XPROBE SDL_RUNTIME CASE - which way the layer over
# SDL2 takes a frame to the screen, told by the threads of the running
# program: SDL2's OpenGL renderer, under Mesa's software rasteriser here,
# runs threads of its own; its software renderer converts and puts the
# frame on the program's one thread. Classic SDL reads neither setting and
# is on one thread in every case.
#   window          no setting: the program asks the layer for the
#                   software renderer
#   render_opengl   SDL_RENDER_DRIVER=opengl, set by the user, wins: the
#                   layer's OpenGL path again
#   framebuffer_on  SDL_FRAMEBUFFER_ACCELERATION=1, set by the user: the
#                   program sets neither, and the layer takes its own path
#   full_screen     an argument: the layer's own path, which scales on the
#                   GPU where there is one (under a window manager, through
#                   which the layer takes the full screen)
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

settings=() args=() layer=many
case $case in
window) layer=one ;;
render_opengl) settings=(SDL_RENDER_DRIVER=opengl) ;;
framebuffer_on) settings=(SDL_FRAMEBUFFER_ACCELERATION=1) ;;
full_screen) args=(word) ;;
*) fail "unknown case $case" ;;
esac
want=one
[ "$RUNTIME" = classic ] || want=$layer

start_flipping "${settings[@]}" -- "${args[@]}"
if [ ${#args[@]} -gt 0 ]; then
    poll 5 holds_full_screen || fail "the demo does not hold the full screen"
fi

threads=$(program_threads)
case $want in
one) [ "$threads" -eq 1 ] || fail "$threads threads, expected the program's one" ;;
many) [ "$threads" -gt 1 ] || fail "one thread: the layer's OpenGL path was not taken" ;;
esac
echo "threads: $threads"

press_key
wait_end 0
echo PASS
