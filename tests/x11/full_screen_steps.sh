#!/bin/bash
# full_screen_steps.sh PROGRAM XPROBE SDL_RUNTIME - how the full screen
# shows the 800 x 600 picture on a 1700 x 1300 screen, which fits it twice
# with room to spare: the layer over SDL2 scales it by the whole number 2,
# in even blocks of 2 x 2 pixels, 4:3 kept and centred (1600 x 1200 at
# 50,50); classic SDL shows it unscaled and centred (at 450,350). Either
# way nothing is drawn outside the picture, and the picture, taken back to
# one pixel a block, holds only colours the renderer makes: the frames
# reach the screen unchanged before the scaling.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments

if [ "$RUNTIME" = compat ]; then
    step=2 left=50 top=50
else
    step=1 left=450 top=350
fi
width=$((800 * step)) height=$((600 * step))

start_x 24 1700x1300
if [ "$RUNTIME" = compat ]; then start_window_manager; fi
start_demo word
wait_window
poll 5 holds_full_screen || fail "the demo does not hold the full screen"

renderer_colours >"$WORK/allowed"
# The trails grow for about a second: a shot with their shades.
WIN=root
grown() {
    shot "$WORK/screen.png"
    [ "$(colours "$WORK/screen.png" | wc -l)" -ge 50 ]
}
poll 10 grown || fail "only $(colours "$WORK/screen.png" | wc -l) colours on the screen after 10 s"
convert "$WORK/screen.png" -crop "${width}x${height}+$left+$top" +repage "$WORK/picture.png" ||
    fail "convert: crop"
convert "$WORK/picture.png" -sample 800x600! "$WORK/frame.png" || fail "convert: sample"
convert "$WORK/frame.png" -sample "${width}x${height}!" "$WORK/blocks.png" || fail "convert: blocks"

inside_picture() {
    local lit
    # the lit pixels' bounding box, WxH+X+Y
    lit=$(convert "$WORK/screen.png" -alpha off -threshold 0 -format '%@' info:) || fail "convert: trim"
    echo "lit: $lit"
    [[ $lit =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no bounding box in '$lit'"
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    [ "$x" -ge "$left" ] && [ "$y" -ge "$top" ] &&
        [ $((x + w)) -le $((left + width)) ] && [ $((y + h)) -le $((top + height)) ] ||
        fail "drawn at $lit, outside the ${width}x${height} picture at $left,$top"
}
even_blocks() {
    same_pixels "$WORK/picture.png" "$WORK/blocks.png" ||
        fail "the picture is not in even blocks of $step x $step pixels"
}
renderer_made() {
    colours "$WORK/frame.png" >"$WORK/found"
    only_colours "$WORK/found" "$WORK/allowed"
}
check "drawn inside the picture" inside_picture
check "even blocks of $step" even_blocks
check "only the renderer's colours" renderer_made

WIN=$(caption_window)
press_key
wait_end 0
echo PASS
