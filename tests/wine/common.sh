# common.sh - sourced by the Windows tests: vellarno.exe under wine in a
# private X server, through the harness (tests/lib) with wine's launcher
# and time limits, and what only wine shows.
#
# Every script is called as  SCRIPT PROGRAM XPROBE [ARG...]: PROGRAM is the
# built vellarno.exe with SDL.dll beside it, XPROBE the X probe.
# WINE_TEMPLATE in the environment names the wine prefix that the tests'
# own prefixes are copied from.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/harness.sh"

BUILT=$1
XPROBE=$2
shift 2

[ -d "${WINE_TEMPLATE:-}" ] || fail "no wine prefix template (WINE_TEMPLATE)"
export WINEDEBUG=-all
# No menu entries or file associations on the host for what gets installed.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
unset SDL_STDIO_REDIRECT
source "$(dirname "${BASH_SOURCE[0]}")/server.sh"
wine_server_env

# The harness's hooks. The program runs under wine from a folder of its
# own. Wine maps windows of its own (explorer, the input method, a dialog
# while it updates its prefix): the program's are those of its class.
# (Wine's slower start and end are in the time scale that the Windows
# build gives its tests.)
LAUNCHER=(wine)
DEMO_CWD=$WORK/cwd
PROGRAM_CLASS=vellarno.exe
STILL_PICTURE=yes
mkdir -p "$DEMO_CWD"

# wine_prefix: this test's own wine prefix, exported as WINEPREFIX, beside
# the template (hard links need the same file system). The program files
# are hard links to the template's (wine only reads them); everything
# else, the registry among it, is copied.
wine_prefix() {
    WINEPREFIX=$(mktemp -d "$WINE_TEMPLATE.XXXXXX") || fail "cannot make a wine prefix"
    export WINEPREFIX
    at_exit stop_wine
    cp -al "$WINE_TEMPLATE/." "$WINEPREFIX/" || fail "cannot copy the wine prefix"
    find "$WINEPREFIX" -type f ! -name '*.dll' ! -name '*.exe' -exec sh -c '
        for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} + ||
        fail "cannot copy the wine prefix"
}

# stop_wine: ends every process of this test's prefix and its wineserver,
# then removes the prefix.
stop_wine() {
    [ -d "$WINEPREFIX" ] || return 0
    timeout "$(scaled 10)" wineserver -k 2>/dev/null
    timeout "$(scaled 20)" wineserver -w 2>/dev/null ||
        echo "the wineserver did not end within $(scaled 20) s" >&2
    rm -rf "$WINEPREFIX"
}

# wait_wine SECONDS WHEN: every process of the prefix ends within SECONDS
# (an installer and an uninstaller hand over to processes of their own).
wait_wine() {
    timeout "$(scaled "$1")" wineserver -w || fail "wine's processes still running after $1 s ($2)"
}

# app_copy [NAME]: a folder of this test's own (named NAME, default app)
# with vellarno.exe and SDL.dll, as a user unpacks them; sets PROG to the
# copy. A failure shows what the program wrote there: SDL's entry glue
# sends its output to stdout.txt and stderr.txt beside it.
app_copy() {
    local app=$WORK/${1:-app}
    mkdir -p "$app"
    cp "$BUILT" "$(dirname "$BUILT")/SDL.dll" "$app/" || fail "cannot copy the program"
    PROG=$app/vellarno.exe
    FAIL_SHOWS+=("$app/stdout.txt" "$app/stderr.txt")
}

# no_files_left: SDL removes the stdout.txt and stderr.txt beside the
# program when they stay empty, and nothing lands in the working folder.
no_files_left() {
    local app
    app=$(dirname "$PROG")
    [ ! -e "$app/stdout.txt" ] || fail "stdout.txt left: $(od -c "$app/stdout.txt")"
    [ ! -e "$app/stderr.txt" ] || fail "stderr.txt left: $(od -c "$app/stderr.txt")"
    [ -z "$(ls -A "$DEMO_CWD")" ] || fail "files left in the working folder: $(ls -A "$DEMO_CWD")"
}

# takes_full_screen: the program's window covers the screen in the
# full-screen state. Wine shows full screen as a managed window in that
# state, not the override-redirect window and pointer grab of SDL's X11
# driver. Wine 9 and later have the state granted by a window manager only,
# which puts the window in a frame of its own (start_window_manager).
takes_full_screen() {
    local state
    covers_screen "$WIN" || return 1
    state=$(xprop -id "$WIN" _NET_WM_STATE) || return 1
    [[ $state == *_NET_WM_STATE_FULLSCREEN* ]]
}

# green_levels FILE: how many distinct green components the colours of FILE
# (RRGGBB lines, unreduced) have.
green_levels() {
    cut -c3-4 "$1" | sort -u | wc -l
}

# window_checks DEPTH: runs $PROG on this test's screen, of DEPTH 24 or 16,
# and checks it as the user meets it: the exact caption, an 800 x 600
# client area, no full screen, no cursor over the window, moving trails in
# only the colours the renderer makes; a key press then ends it with
# status 0 and nothing of it is left.
window_checks() {
    local depth=$1 reduce_to= min_shades n
    if [ "$depth" = 16 ]; then
        # Under wine a 16-bit desktop gives the program a 15-bit x555
        # surface, which the 16-bit screen shows exactly: 182 colours a
        # frame can hold; the leaders' greys (31 of them) may all be drawn
        # over while the leaders stand still
        reduce_to=555 min_shades=140
    else
        # 321 colours a frame can hold, the leaders' 64 greys among them
        min_shades=250
    fi
    start_demo
    wait_window

    check_caption_and_size
    ! takes_full_screen || fail "a window run takes the full screen"
    check_cursor_hidden

    moving_trails "$reduce_to" "$min_shades"
    if [ "$depth" = 16 ]; then
        # A 16-bit 565 surface would show up to 64 levels of green here.
        n=$(green_levels "$WORK/a.rgb")
        [ "$n" -le 32 ] || fail "$n levels of green on a 16-bit screen: not an x555 surface"
    fi

    press_key
    wait_end 0
    no_files_left
}

# run_wine SECONDS WHAT PROGRAM [ARG...]: runs PROGRAM under wine in the
# working folder, which must end within SECONDS with status 0.
run_wine() {
    local seconds=$1 what=$2 status=0
    shift 2
    (cd "$DEMO_CWD" && exec timeout "$(scaled "$seconds")" wine "$@") >"$WORK/stdout" 2>"$WORK/stderr" ||
        status=$?
    [ "$status" -ne 124 ] || fail "$what did not end within $seconds s"
    [ "$status" -eq 0 ] || fail "$what exited with status $status"
}
