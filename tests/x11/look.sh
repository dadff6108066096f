#!/bin/bash
# look.sh PROGRAM XPROBE SDL_RUNTIME - a plain run in a window on a 32-bit
# screen: the exact caption, 800 x 600, not full screen, no cursor over the
# window, and a key press ends it with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments

start_x 24 1024x768
start_demo
wait_window

check_caption_and_size
! pointer_grabbed || fail "a window run grabs the pointer"
! covering_window >/dev/null || fail "a window run covers the screen"
check_cursor_hidden

press_key
wait_end 0
[ "$(report_says fullscreen-requests)" -eq 0 ] || fail "a window run asked for the full screen"
echo PASS
