#!/bin/bash
# look.sh PROGRAM XPROBE SDL_RUNTIME - a plain run in a window on a 32-bit
# screen: the exact caption, 800 x 600, not full screen, no cursor over the
# window, the program's icon in _NET_WM_ICON (classic SDL sets only the
# WM_HINTS pixmap itself, so the program sets it there; SDL2 does on the
# layer), and a key press ends it with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments

start_x 24 1024x768
start_demo
wait_window

check_caption_and_size
! pointer_grabbed || fail "a window run grabs the pointer"
! covering_window >/dev/null || fail "a window run covers the screen"
check_cursor_hidden

# icon_is_the_programs: _NET_WM_ICON holds 64, 64 and then exactly the
# pixels of src/icon_pixels.h, 0xAARRGGBB each, which carries the SVG's
# alpha: a swapped channel or a lost alpha shows here.
icon_is_the_programs() {
    local prop header got want
    prop=$(xprop -id "$WIN" -notype -f _NET_WM_ICON 32c _NET_WM_ICON) || fail "xprop _NET_WM_ICON"
    header=$(cat "$(dirname "$0")/../../src/icon_pixels.h") || fail "no src/icon_pixels.h"
    got=$(tr -s ', ' '\n\n' <<<"${prop#*= }" | md5sum)
    want=$({
        echo 64
        echo 64
        grep -o '0x[0-9a-f]\{8\}' <<<"$header" | while read -r hex; do echo $((hex)); done
    } | md5sum)
    [ "$got" = "$want" ] || fail "_NET_WM_ICON is not the program's icon: ${prop:0:200}"
}
check icon icon_is_the_programs

press_key
wait_end 0
[ "$(report_says fullscreen-requests)" -eq 0 ] || fail "a window run asked for the full screen"
echo PASS
