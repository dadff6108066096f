#!/bin/bash
# flip_path.sh PROGRAM XPROBE SDL_RUNTIME SETTINGS_PRELOAD CASE - which way
# the layer over SDL2 takes a frame to the screen, told by the threads of
# the running program and by the settings it set for SDL (recorded by the
# preload as SDL_SetVideoMode is called). Under Xvfb OpenGL is Mesa's
# software rasteriser: SDL2's OpenGL renderer runs threads of its own
# there; its software renderer converts, scales and puts the frame on the
# program's one thread. Classic SDL reads none of the settings and is on
# one thread in every case.
#   window              no setting: the program asks for the software
#                       renderer, on both runtimes (classic ignores it)
#   render_opengl       SDL_RENDER_DRIVER=opengl, set by the user, wins:
#                       the layer's OpenGL path again
#   framebuffer_on      SDL_FRAMEBUFFER_ACCELERATION=1, set by the user:
#                       the program sets neither, and the layer takes its
#                       own path
#   full_screen         an argument, under a window manager (through which
#                       the layer takes the full screen): on the layer,
#                       software OpenGL gives the software renderer, and
#                       nearest pixels; on classic nothing is set
#   full_screen_opengl  the same with SDL_RENDER_DRIVER=opengl set by the
#                       user: the OpenGL path, still with nearest pixels
#   foreign             SDL_WINDOWID names a 1280 x 1024 window of someone
#                       else's (xscreensaver's, on a 5:4 screen): as full
#                       screen
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
preload=$1 case=$2

# The settings the layer's case sets, as "RENDER FRAMEBUFFER SCALE", "-"
# for one that is unset; classic's where it differs.
settings=() args=() layer=many foreign=
case $case in
window) layer=one want_layer="software 0 -" want_classic="software 0 -" ;;
render_opengl) settings=(SDL_RENDER_DRIVER=opengl) want_layer="opengl - -" ;;
framebuffer_on) settings=(SDL_FRAMEBUFFER_ACCELERATION=1) want_layer="- 1 -" ;;
full_screen) args=(word) layer=one want_layer="software 0 nearest" want_classic="- - -" ;;
full_screen_opengl)
    settings=(SDL_RENDER_DRIVER=opengl) args=(word)
    want_layer="opengl - nearest" want_classic="opengl - -"
    ;;
foreign) foreign=1280x1024 layer=one want_layer="software 0 nearest" want_classic="- - -" ;;
*) fail "unknown case $case" ;;
esac
want=one want_settings=$want_layer
if [ "$RUNTIME" = classic ]; then
    want_settings=${want_classic:-$want_layer}
else
    want=$layer
fi

PRELOAD=$preload
settings+=(FLIP_SETTINGS_RECORD="$WORK/settings")
if [ -n "$foreign" ]; then
    # a window of the probe's, which the demo draws into; SIGTERM, which SDL
    # takes for a quit, ends it there, as no key reaches it
    start_x 24 1280x1024
    "$XPROBE" window "$foreign" >"$WORK/foreign" 2>"$WORK/foreign.log" &
    foreign_pid=$!
    at_exit "end_helper $foreign_pid"
    have_id() { [ -s "$WORK/foreign" ]; }
    poll 10 have_id || fail "xprobe made no window within 10 s: $(cat "$WORK/foreign.log")"
    WIN=$(cat "$WORK/foreign")
    WM_WINDOWS+=" $WIN " # the probe's window is none of the demo's
    LAUNCHER=(env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION SDL_WINDOWID="$WIN" "${settings[@]}")
    STILL_PICTURE=yes
    start_demo
    poll 10 test -s "$WORK/settings" || fail "the demo set no video mode within 10 s"
    still_running "its start"
else
    start_flipping "${settings[@]}" -- "${args[@]}"
    if [ ${#args[@]} -gt 0 ]; then
        poll 5 holds_full_screen || fail "the demo does not hold the full screen"
    fi
fi

threads=$(program_threads)
echo "threads: $threads"
record=$(cat "$WORK/settings") || fail "no record of the settings"
echo "$record"
# RENDER FRAMEBUFFER SCALE as recorded
got=$(awk '$2 == "unset" { v[$1] = "-"; next }
    { i = index($0, "="); v[substr($0, 1, i - 1)] = substr($0, i + 1) }
    END { print v["SDL_RENDER_DRIVER"], v["SDL_FRAMEBUFFER_ACCELERATION"], v["SDL12COMPAT_SCALE_METHOD"] }' <<<"$record")

path_taken() {
    case $want in
    one) [ "$threads" -eq 1 ] || fail "$threads threads, expected the program's one" ;;
    many) [ "$threads" -gt 1 ] || fail "one thread: the layer's OpenGL path was not taken" ;;
    esac
}
settings_set() {
    [ "$got" = "$want_settings" ] || fail "settings \"$got\", expected \"$want_settings\""
}
check "the flip path by its threads" path_taken
check "the settings SDL reads" settings_set

if [ -n "$foreign" ]; then
    kill -TERM "$(program_pid)"
else
    press_key
fi
wait_end 0
echo PASS
