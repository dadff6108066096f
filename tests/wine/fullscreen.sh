#!/bin/bash
# fullscreen.sh PROGRAM XPROBE - any argument, here a single
# word, makes the program take the whole 1024 x 768 screen. The screen
# cannot switch to 800 x 600 here, so SDL keeps its mode and centres the
# picture: the moving trails fill the middle 800 x 600, the border stays
# black. A key press ends it with status 0. From wine 9 on, a window
# manager runs, without which wine leaves the window out of the full-screen
# state; wine 8 sets that state itself and is tested without one.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments

start_x 24 1024x768
if [ "$WINE_MAJOR" -ge 9 ]; then start_window_manager; fi
wine_prefix
app_copy
start_demo word
wait_window
poll 5 takes_full_screen || fail "the program does not take the full screen"
check_cursor_hidden over-screen-only

# Until the trails have grown the middle shows few colours.
renderer_colours >"$WORK/allowed"
middle_moving() {
    timeout "$(scaled 10)" import -window root "png:$WORK/screen.png" 2>"$WORK/import.log" ||
        fail "import failed: $(cat "$WORK/import.log")"
    convert "$WORK/screen.png" -crop 800x600+112+84 +repage "$WORK/middle.png"
    colours "$WORK/middle.png" >"$WORK/middle.colours"
    [ "$(wc -l <"$WORK/middle.colours")" -ge 250 ]
}
poll 10 middle_moving || fail "only $(wc -l <"$WORK/middle.colours") colours in the middle after 10 s"
only_colours "$WORK/middle.colours" "$WORK/allowed"
# The border: the screen with the middle painted over in black is all black.
convert "$WORK/screen.png" -fill black -draw 'rectangle 112,84 911,683' "$WORK/border.png"
border=$(colours "$WORK/border.png")
[ "$border" = 000000 ] || fail "colours outside the middle 800 x 600: ${border//$'\n'/ }"

press_key
wait_end 0
no_files_left
echo PASS
