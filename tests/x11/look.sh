#!/bin/bash
# look.sh PROGRAM XPROBE SDL_RUNTIME - a plain run in a window on a 32-bit
# screen: the exact caption, 800 x 600, not full screen, no cursor over the
# window, and a key press ends it with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments

start_screen 24 1024x768
start_demo
wait_window

name=$(xprop -id "$WIN" WM_NAME)
[ "$name" = "WM_NAME(STRING) = \"$CAPTION\"" ] || fail "caption: $name"

size=$(xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 800x600 ] || fail "window is $size"

! pointer_grabbed || fail "a window run grabs the pointer"
! covering_window >/dev/null || fail "a window run covers the screen"

cursor_is() {
    [ "$("$XPROBE" cursor)" = "$1" ]
}

# Off the window the server's own cursor shows, which proves the probe
# sees a cursor at all; over the window it must be gone.
xdotool mousemove 1020 765
poll 2 cursor_is shown || fail "no cursor over the bare screen"
xdotool mousemove --window "$WIN" 400 300
poll 2 cursor_is hidden || fail "the cursor shows over the window"

press_key
wait_end 0
[ "$(report_says fullscreen-requests)" -eq 0 ] || fail "a window run asked for the full screen"
echo PASS
