#!/bin/bash
# input.sh PROGRAM XPROBE SDL_VERSION CASE - what ends a run under wine and
# what does not. CASE key: a key press ends it. close: the window manager's
# close (WM_DELETE_WINDOW) ends it. ignored: a key release on its own, mouse
# motion and clicks leave it running; a key press then ends it. Every ending
# exits with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_VERSION off the arguments
case=$1

start_screen 24 1024x768
wine_prefix
app_copy
start_demo
wait_window

case $case in
key)
    press_key
    ;;
close)
    "$XPROBE" close "$CAPTION" || fail "xprobe close"
    ;;
ignored)
    # A release reaches the window only if its press went elsewhere: the
    # key goes down while the keyboard focus is on no window, and comes up
    # once the focus is back on the program's.
    xdotool mousemove --window "$WIN" 400 300
    "$XPROBE" focus none || fail "xprobe focus"
    xdotool keydown a
    "$XPROBE" focus "$CAPTION" || fail "xprobe focus"
    xdotool keyup a
    still_running "a key release"

    xdotool mousemove --window "$WIN" 10 10 mousemove --window "$WIN" 790 590 \
        mousemove --window "$WIN" 400 300
    still_running "mouse motion"

    xdotool click 1 click 2 click 3 click 4 click 5
    still_running "mouse clicks"

    press_key
    ;;
*)
    fail "unknown case $case"
    ;;
esac
wait_end 0
echo PASS
