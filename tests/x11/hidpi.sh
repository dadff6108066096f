#!/bin/bash
# hidpi.sh PROGRAM XPROBE SDL_RUNTIME CASE - a window on a desktop that
# says its scale: the X resources' Xft.dpi (RESOURCE_MANAGER on the root
# window, as xrdb and the desktops write it) or GDK_SCALE. On the layer
# over SDL2 the window is the desktop's whole-number scale times 800 x 600,
# as far as the screen holds it, with every pixel an even square block
# (nearest scaling) unless the user chose otherwise; classic SDL 1.2
# cannot scale, and its window stays 800 x 600 in every case.
#
#   CASE            screen     Xft.dpi  setting                          the layer's window
#   dpi_192         1920x1440  192      -                                1600x1200, even
#   dpi_288         3840x2160  288      -                                2400x1800, even
#   capped          2560x1440  288      -                                1600x1200, even
#   gdk_scale       1920x1440  -        GDK_SCALE=2                      1600x1200, even
#   gdk_scale_one   1920x1440  192      GDK_SCALE=1                      800x600
#   fractional      1920x1440  144      -                                800x600
#   user_scaling    1920x1440  192      SDL12COMPAT_WINDOW_SCALING=1     800x600
#   user_method     1920x1440  192      SDL12COMPAT_SCALE_METHOD=linear  1600x1200, smoothed
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

screen=1920x1440 dpi=192 settings=() scale=2 look=even
case $case in
dpi_192) ;;
dpi_288) screen=3840x2160 dpi=288 scale=3 ;;
capped) screen=2560x1440 dpi=288 ;;
gdk_scale) dpi= settings=(GDK_SCALE=2) ;;
gdk_scale_one) settings=(GDK_SCALE=1) scale=1 ;;
fractional) dpi=144 scale=1 ;;
user_scaling) settings=(SDL12COMPAT_WINDOW_SCALING=1) scale=1 ;;
user_method) settings=(SDL12COMPAT_SCALE_METHOD=linear) look=smoothed ;;
*) fail "unknown case $case" ;;
esac
[ "$RUNTIME" = compat ] || scale=1 look=even

start_x 24 "$screen"
if [ -n "$dpi" ]; then
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
" || fail "xprop -set RESOURCE_MANAGER"
fi
LAUNCHER=(env "${settings[@]}")
start_demo
wait_window
want=$((800 * scale))x$((600 * scale))
got=$(window_size)
echo "window: $got"
[ "$got" = "$want" ] || fail "the window is $got, expected $want"

# The trails grown (about a second): enough shades to tell blocks from blur.
grown() {
    shot "$WORK/shot.png"
    [ "$(convert "$WORK/shot.png" -format %k info:)" -ge 100 ]
}
poll 10 grown || fail "the picture has not grown its trails in 10 s"
echo "colours: $(convert "$WORK/shot.png" -format %k info:)"
# Even blocks: taking one pixel of every SCALE x SCALE block and enlarging
# it again gives back the very same picture, which holds only colours the
# renderer makes. Smoothed: colours between them.
convert "$WORK/shot.png" -sample "800x600!" -sample "${want}!" \
    "$WORK/blocks.png" || fail "convert $WORK/shot.png"
colours "$WORK/shot.png" >"$WORK/found"
renderer_colours >"$WORK/allowed"
extra=$(unmatched "$WORK/found" "$WORK/allowed" | wc -l)
case $look in
even)
    same_pixels "$WORK/shot.png" "$WORK/blocks.png" ||
        fail "the pixels are not even $scale x $scale blocks"
    [ "$extra" -eq 0 ] || fail "$extra colours the renderer cannot make: the picture is smoothed"
    ;;
smoothed)
    [ "$extra" -gt 0 ] || fail "only the renderer's colours: the user's linear scaling was not taken"
    ;;
esac
press_key
wait_end 0
echo PASS
