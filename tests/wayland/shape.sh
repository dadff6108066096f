#!/bin/bash
# shape.sh PROGRAM SDL_RUNTIME WHITE_FRAME CASE - full screen through
# XWayland in a Wayland session, on a 16:9 output (a headless sway's 1280 x 720) keeps the
# picture's shape, on either runtime. The preloaded WHITE_FRAME paints each
# frame white, so a screenshot of the output (grim) shows where the 800 x
# 600 surface lands.
#
#   CASE          setting                  classic SDL        the layer
#   full_screen   -                        800x600+240+60     4:3, centred
#   user_vidmode  SDL_VIDEO_X11_VIDMODE=1  1280x720+0+0       4:3, centred
#
# Classic SDL switches the X server's mode to 800 x 600, which XWayland
# emulates by scaling to the whole output: the program keeps it from doing
# so and the picture stays unscaled, centred. A user's own
# SDL_VIDEO_X11_VIDMODE wins, stretch and all. The layer over SDL2 scales
# the picture to the output, 4:3 kept (to 960 x 720 within a pixel, or by
# whole steps), and reads neither setting.
EITHER_RUNTIME=yes
source "$(dirname "$0")/common.sh" # takes PROGRAM SDL_RUNTIME off the arguments
WHITE_FRAME=$1
case=$2

settings=()
case $case in
full_screen) stretched= ;;
user_vidmode) settings+=(SDL_VIDEO_X11_VIDMODE=1) stretched=yes ;;
*) fail "unknown case $case" ;;
esac
if [ "$RUNTIME" = compat ]; then
    want="4:3, centred"
elif [ -n "$stretched" ]; then
    want=1280x720+0+0
else
    want=800x600+240+60
fi

SWAY_OUTPUT=1280x720
start_sway xwayland
# Both displays, as a Wayland session gives its programs; SDL draws through
# X11 (classic SDL has no other driver, and SDL2 prefers it).
LAUNCHER=(env DISPLAY="$SWAY_DISPLAY" WAYLAND_DISPLAY="$SWAY_WAYLAND" "${settings[@]}")
PRELOAD=$WHITE_FRAME

# picture_at: the box of white on the whole output, as WxH+X+Y, is $want:
# that box, or any 4:3 box in the middle of the output.
picture_at() {
    running || fail "the demo ended before its picture was seen"
    WAYLAND_DISPLAY=$SWAY_WAYLAND timeout "$(scaled 10)" grim "$WORK/output.png" \
        2>"$WORK/grim.log" || fail "grim failed: $(cat "$WORK/grim.log")"
    # A black frame of one pixel around it first: a picture that fills the
    # output still has an edge to be told from.
    got=$(convert "$WORK/output.png" -fuzz 10% -fill black +opaque white \
        -bordercolor black -border 1 -format %@ info:) || fail "convert $WORK/output.png"
    [[ $got =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    got="${BASH_REMATCH[1]}+$((BASH_REMATCH[2] - 1))+$((BASH_REMATCH[3] - 1))"
    [ "$want" != "4:3, centred" ] || {
        local w h x y
        IFS='x+' read -r w h x y <<<"$got"
        # within a pixel: SDL2's software renderer, which the layer takes
        # where OpenGL is software (here), rounds the scaled width down
        # (800 x 1.2 to 959)
        local shape=$((w * 3 - h * 4)) across=$((2 * x + w - 1280)) down=$((2 * y + h - 720))
        [ "${shape#-}" -le 4 ] && [ "${across#-}" -le 1 ] && [ "${down#-}" -le 1 ]
        return
    }
    [ "$got" = "$want" ]
}
got=
start_demo word
wait_sway_window
poll 10 picture_at || fail "the picture is at ${got:-nowhere} on the output, expected $want"
echo "picture at $got on the 1280x720 output"
sway_key
wait_end 0
echo PASS
