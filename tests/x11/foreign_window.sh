#!/bin/bash
# foreign_window.sh PROGRAM XPROBE SDL_RUNTIME CASE - the demo drawing into a
# window it did not make, which SDL_WINDOWID names: it draws there, shows
# no window of its own, and leaves the window as it found it: its caption
# (WM_NAME) stays the window's own, and the pointer over it shows while the
# demo runs and after it has ended (SIGTERM, through the normal shut-down).
#   root    the root window, as desktop-background tools run a program:
#           its caption and hidden cursor would outlive the run, over the
#           whole desktop
#   saver_root  the root window named by XSCREENSAVER_WINDOW instead, as
#           such a tool may name it: the demo runs as a display mode
#           (which ends by SIGTERM itself), but the root is not
#           xscreensaver's window, so the pointer stays
#   window  a plain window of someone else's (xprobe window)
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

start_x 24 1024x768
case $case in
root | saver_root)
    target=$(xwininfo -root) || fail "xwininfo -root"
    target=$(awk '/Window id:/ { print $4 }' <<<"$target")
    ;;
window)
    "$XPROBE" window 640x480 >"$WORK/foreign" 2>"$WORK/foreign.log" &
    foreign_pid=$!
    at_exit 'end_helper "$foreign_pid"'
    have_id() {
        kill -0 "$foreign_pid" 2>/dev/null || fail "xprobe window ended: $(cat "$WORK/foreign.log")"
        [ -s "$WORK/foreign" ]
    }
    poll 10 have_id || fail "xprobe made no window within 10 s"
    target=$(cat "$WORK/foreign")
    WM_WINDOWS=" $target " # someone else's, not the demo's
    ;;
*) fail "unknown case $case" ;;
esac
[[ $target == 0x* ]] || fail "no window id: '$target'"

# The window has a caption of its own, which must stay. (The layer over
# SDL2 reads it when it takes the window, and writes it back with
# _NET_WM_NAME.)
xprop -id "$target" -f WM_NAME 8s -set WM_NAME "someone else's" || fail "xprop -set WM_NAME"
caption() { xprop -id "$target" WM_NAME 2>&1 || true; }
# cursor_shows_over: the pointer, moved over the target, shows there.
cursor_shows_over() {
    xdotool mousemove --window "$target" 100 100 || fail "xdotool mousemove"
    [ "$("$XPROBE" cursor)" = shown ]
}
found=$(caption)
poll 3 cursor_shows_over || fail "no cursor over window $target before the run"

# The status SIGTERM ends the run with: through the normal shut-down, or
# in the display mode by the signal itself (128 + 15).
ended=0
if [ "$case" = saver_root ]; then
    export XSCREENSAVER_WINDOW=$target
    ended=143
else
    export SDL_WINDOWID=$target
fi
# Under the probe's watch, which leaves the server after the demo: where
# classic SDL's freed arrow was left on the window, the pointer then had
# no image there (xprobe cursor: "no cursor image").
start_demo
WIN=$target
drawn() {
    running || fail "the demo ended while drawing"
    shot "$WORK/a.png"
    [ "$(colours "$WORK/a.png" | wc -l)" -ge 50 ]
}
poll 10 drawn || fail "window $target shows only $(colours "$WORK/a.png" | wc -l) colours after 10 s"

while_running() {
    cursor_shows_over || fail "the pointer is hidden over window $target while the demo runs"
    [ "$(caption)" = "$found" ] || fail "the demo changed the caption: $(caption), was $found"
}
check "caption and pointer as found, while the demo runs" while_running

kill -TERM "$(program_pid)"
wait_end "$ended"
[ "$(report_says mapped)" = 0 ] || fail "the demo mapped a window of its own"

after_the_run() {
    poll 3 cursor_shows_over || fail "the pointer is hidden over window $target after the run"
    [ "$(caption)" = "$found" ] || fail "the caption is $(caption) after the run, was $found"
}
check "caption and pointer as found, after the run" after_the_run
echo PASS
