# common.sh - sourced by the X11 window tests: the harness (tests/lib), and
# what only SDL's own X11 driver shows.
#
# Every script is called as  SCRIPT PROGRAM XPROBE SDL_RUNTIME [ARG...]  and
# sources this file without arguments: it takes the first three off the
# script's arguments and sets PROG, XPROBE and RUNTIME (classic or compat).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/harness.sh"

PROG=$1
XPROBE=$2
SDL_RUNTIME=$3
shift 3

RUNTIME=$(sdl_runtime "$SDL_RUNTIME") || fail "cannot read the SDL version"
echo "SDL runtime: $RUNTIME"

# pointer_grabbed: some client, here the demo, holds the pointer grab.
pointer_grabbed() {
    local status=0
    "$XPROBE" grabbed || status=$?
    case $status in
    0) return 0 ;;
    1) return 1 ;;
    *) fail "xprobe grabbed" ;;
    esac
}

# holds_full_screen: the demo holds the screen while it runs. Both
# runtimes confine the pointer (a pointer grab) and cover the whole screen.
# Classic SDL lays an override-redirect window over it by itself, with no
# window manager. The layer over SDL2 asks the window manager for the full
# screen instead (start_window_manager), which then covers the screen with
# the demo's window, in the full-screen state; full_screen_asked checks the
# request once the run is over.
holds_full_screen() {
    pointer_grabbed || return 1
    local cover state
    cover=$(covering_window) || return 1
    if [ "$RUNTIME" = compat ]; then
        state=$(xprop -id "$WIN" _NET_WM_STATE) || return 1
        [[ $state == *_NET_WM_STATE_FULLSCREEN* ]]
    else
        [ "${cover#* }" = yes ]
    fi
}
full_screen_asked() {
    [ "$RUNTIME" = classic ] && return 0
    [ "$(report_says fullscreen-requests)" -gt 0 ]
}

# set_tolerance REDUCE: the layer over SDL2, on a 16-bit screen, shows red
# and blue one 565 step high: it converts them on the way to the screen.
# Only that case allows a step either way; classic SDL shows the pixels as
# they are.
set_tolerance() {
    if [ "$RUNTIME" = compat ] && [ "$1" = 565 ]; then TOLERANCE=1; fi
}

# start_flipping [NAME=VALUE...] [-- ARG...]: the demo on a 24-bit
# 1024 x 768 screen, with the settings given in its environment (and no
# choice of its flip path from the caller's) and the ARGs, on the layer
# under a window manager when an argument asks for the full screen; returns
# once frames are being flipped: the picture on the screen moves. (Classic
# SDL shows a full screen in a window of its own.)
start_flipping() {
    local settings=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    start_x 24 1024x768
    if [ "$RUNTIME" = compat ] && [ $# -gt 0 ]; then start_window_manager; fi
    LAUNCHER=(env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION "${settings[@]}")
    STILL_PICTURE=yes
    start_demo "$@"
    wait_window
    WIN=root still_running "its start"
}
