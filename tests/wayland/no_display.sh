#!/bin/bash
# no_display.sh PROGRAM SDL_RUNTIME CASE - a start where no display
# answers: stdout is exactly the SDL error line and a newline, the exit
# status is 1, and nothing is left running. WAYLAND_DISPLAY names a socket
# that is not there, in a private XDG_RUNTIME_DIR.
#   nowhere       no DISPLAY, no SDL_VIDEODRIVER: SDL finds no display and
#                 falls back to a driver that shows nothing
#   nowhere_wayland  SDL_VIDEODRIVER=wayland: SDL_Init fails
#   nowhere_x11   SDL_VIDEODRIVER=x11, no DISPLAY: SDL_Init fails
#   dead_display  DISPLAY names an X display no server answers on, no
#                 WAYLAND_DISPLAY: as nowhere
source "$(dirname "$0")/common.sh" # takes PROGRAM SDL_RUNTIME off the arguments
case=$1

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
settings=(WAYLAND_DISPLAY=wayland-nowhere)
case $case in
nowhere) ;;
nowhere_wayland) settings+=(SDL_VIDEODRIVER=wayland) ;;
nowhere_x11) settings+=(SDL_VIDEODRIVER=x11) ;;
dead_display)
    # A display number with neither a socket nor a lock: no server there.
    n=9000
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] ||
        grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do
        n=$((n + 1))
    done
    settings=(DISPLAY=":$n")
    ;;
*) fail "unknown case $case" ;;
esac

LAUNCHER=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${settings[@]}")
LIST_WINDOWS=: # no display, no window
start_demo
wait_end 1
printf '%s\n' "$SDL_ERROR_LINE" >"$WORK/expected"
cmp -s "$WORK/stdout" "$WORK/expected" ||
    fail "stdout is $(od -c "$WORK/stdout"), expected \"$SDL_ERROR_LINE\\n\""
echo PASS
