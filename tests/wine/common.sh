# common.sh - sourced by the Windows tests: vellarno.exe under wine in a
# private X server, looked at from outside with the Linux window tests'
# helpers (tests/x11/common.sh, sourced here), of which the few that
# differ under wine are redefined below.
#
# Every script is called as  SCRIPT PROGRAM XPROBE SDL_VERSION [ARG...]:
# PROGRAM is the built vellarno.exe with SDL.dll beside it, XPROBE the X
# probe, SDL_VERSION prints the version of that SDL.dll. WINE_TEMPLATE in
# the environment names the wine prefix that the tests' own prefixes are
# copied from.
here_windows=$(dirname "${BASH_SOURCE[0]}")
source "$here_windows/../x11/common.sh" # takes the three off the arguments

[ -d "${WINE_TEMPLATE:-}" ] || fail "no wine prefix template (WINE_TEMPLATE)"
export WINEDEBUG=-all
# No menu entries or file associations on the host for what gets installed.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
unset SDL_STDIO_REDIRECT

# How long a run may take to end after a key press or a close: wine waits
# about 2 s for the window to be withdrawn, which no window manager does
# here, and a full-screen run withdraws twice.
END_SECONDS=15

# wine_prefix: this test's own wine prefix, exported as WINEPREFIX, beside
# the template (hard links need the same file system). The program files
# are hard links to the template's (wine only reads them); everything
# else, the registry among it, is copied.
wine_prefix() {
    WINEPREFIX=$(mktemp -d "$WINE_TEMPLATE.XXXXXX") || fail "cannot make a wine prefix"
    export WINEPREFIX
    cp -al "$WINE_TEMPLATE/." "$WINEPREFIX/" || fail "cannot copy the wine prefix"
    find "$WINEPREFIX" -type f ! -name '*.dll' ! -name '*.exe' -exec sh -c '
        for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} + ||
        fail "cannot copy the wine prefix"
}

# stop_wine: ends every process of this test's prefix and its wineserver,
# then removes the prefix.
stop_wine() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    timeout 10 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null || echo "the wineserver did not end within 20 s" >&2
    rm -rf "$WINEPREFIX"
}

# wait_wine: waits up to SECONDS for every process of the prefix to end
# (an installer and an uninstaller hand over to processes of their own).
wait_wine() {
    timeout "$1" wineserver -w || fail "wine's processes still running after $1 s ($2)"
}

cleanup() {
    if [ -n "$PROG_PID" ] && kill -0 "$PROG_PID" 2>/dev/null; then
        kill "$PROG_PID" 2>/dev/null
        wait "$PROG_PID" 2>/dev/null
    fi
    stop_wine
    stop_xvfb
    rm -rf "$WORK"
}

# app_copy: a folder of this test's own with vellarno.exe and SDL.dll, as a
# user unpacks them; sets APP.
app_copy() {
    APP=$WORK/app
    mkdir -p "$APP"
    cp "$PROG" "$(dirname "$PROG")/SDL.dll" "$APP/" || fail "cannot copy the program"
}

# start_demo [ARG...]: runs $APP/vellarno.exe under wine in the background,
# from another folder than its own; wine's standard output in $WORK/stdout
# and its standard error in $WORK/stderr, watched by the probe. A hung run
# is killed after 60 s.
start_demo() {
    mkdir -p "$WORK/cwd"
    (cd "$WORK/cwd" && exec "$XPROBE" watch "$WORK/report" \
        timeout 60 wine "$APP/vellarno.exe" "$@" >"$WORK/stdout" 2>"$WORK/stderr") &
    PROG_PID=$!
}

# wait_window: the first window after the X server starts may take several
# seconds under wine; waits up to 30 s. Sets WIN.
wait_window() {
    poll 30 has_window || fail "no window with the caption appeared within 30 s"
    WIN=$(caption_window)
}

# still_running WHAT: the program goes on after WHAT. Under wine a program
# that has left its frame loop keeps its window for about 2 s while wine
# waits for it to be withdrawn, so the process alone proves little: its
# picture must still be changing.
still_running() {
    sleep 0.3
    running || fail "the demo ended after $1"
    shot "$WORK/still-a.png"
    sleep 0.2
    shot "$WORK/still-b.png"
    cmp -s <(convert "$WORK/still-a.png" rgb:-) <(convert "$WORK/still-b.png" rgb:-) &&
        fail "the picture stopped changing after $1"
    return 0
}

# wait_end STATUS: waits for the run to end, expects STATUS and checks that
# nothing of it is left.
wait_end() {
    local want=$1 got
    poll "$END_SECONDS" not_running || fail "the demo did not end within $END_SECONDS s"
    wait "$PROG_PID"
    got=$?
    PROG_PID=
    [ "$got" -eq "$want" ] || fail "exit status $got, expected $want$(wine_said)"
    nothing_left
}

# What wine printed, for failure messages.
wine_said() {
    [ -s "$WORK/stderr" ] && printf '; wine said: %s' "$(cat "$WORK/stderr")"
}

# Wine's own processes keep windows of theirs (explorer, the input method)
# after the program ends, so what must be gone is every window of the
# program, and the stdout.txt and stderr.txt that SDL removes when empty.
nothing_left() {
    poll 3 no_program_windows || fail "windows of the program left on the screen"
    [ ! -e "$APP/stdout.txt" ] || fail "stdout.txt left: $(od -c "$APP/stdout.txt")"
    [ ! -e "$APP/stderr.txt" ] || fail "stderr.txt left: $(od -c "$APP/stderr.txt")"
    [ -z "$(ls -A "$WORK/cwd")" ] || fail "files left in the working folder: $(ls -A "$WORK/cwd")"
}
no_program_windows() {
    local tree
    tree=$(xwininfo -root -tree) || return 1
    [[ $tree != *'("vellarno.exe"'* ]]
}

# reduce [565|555]: RRGGBB lines in, the same or reduced to 5, 6 and 5 or to
# 5, 5 and 5 bits per component out. Under wine a 16-bit desktop gives the
# program a 15-bit x555 surface, which the 16-bit screen shows exactly.
reduce() {
    local hex green
    case ${1:-} in
    565 | 555)
        green=$((8 - ${1:1:1}))
        while read -r hex; do
            printf '%02X%02X%02X\n' $((0x${hex:0:2} >> 3)) $((0x${hex:2:2} >> green)) \
                $((0x${hex:4:2} >> 3))
        done
        ;;
    *) tr a-f A-F ;;
    esac
}

# full_screen: the program's window covers the screen in the full-screen
# state. Wine shows full screen as a managed window in that state, not the
# override-redirect window and pointer grab of SDL's X11 driver. Wine 9 and
# later have the state granted by a window manager only, which puts the
# window in a frame of its own (start_window_manager).
full_screen() {
    local info size x y wh state
    info=$(xwininfo -id "$WIN") || return 1
    size=$(screen_size)
    x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    wh=$(awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }' <<<"$info")
    [ "$x" -le 0 ] && [ "$y" -le 0 ] &&
        [ $((x + ${wh%x*})) -ge "${size%x*}" ] && [ $((y + ${wh#*x})) -ge "${size#*x}" ] ||
        return 1
    state=$(xprop -id "$WIN" _NET_WM_STATE) || return 1
    [[ $state == *_NET_WM_STATE_FULLSCREEN* ]]
}

cursor_is() {
    [ "$("$XPROBE" cursor)" = "$1" ]
}

# cursor_hidden_over_window: off the window the server's own cursor shows,
# which proves the probe sees a cursor at all; over the window it is gone.
# Off the window means the screen's last corner, outside a window run's
# 800 x 600; a full-screen run covers the whole screen, which is checked
# with ON_SCREEN_ONLY set.
cursor_hidden_over_window() {
    local size
    size=$(screen_size)
    if [ -z "${ON_SCREEN_ONLY:-}" ]; then
        xdotool mousemove $((${size%x*} - 4)) $((${size#*x} - 3))
        poll 3 cursor_is shown || fail "no cursor over the bare screen"
    fi
    xdotool mousemove --window "$WIN" 400 300
    poll 3 cursor_is hidden || fail "the cursor shows over the window"
}

# green_levels FILE: how many distinct green components the colours of FILE
# (RRGGBB lines, unreduced) have.
green_levels() {
    cut -c3-4 "$1" | sort -u | wc -l
}

# window_checks DEPTH: runs $APP/vellarno.exe on this test's screen, of
# DEPTH 24 or 16, and checks it as the user meets it: the exact caption, an
# 800 x 600 client area, no full screen, no cursor over the window, moving
# trails in only the colours the renderer makes; a key press then ends it
# with status 0 and nothing of it is left.
window_checks() {
    local depth=$1 reduce_to= min_shades name size n
    if [ "$depth" = 16 ]; then
        # x555: 182 colours a frame can hold; the leaders' greys (31 of
        # them) may all be drawn over while the leaders stand still
        reduce_to=555 min_shades=140
    else
        # 321 colours a frame can hold, the leaders' 64 greys among them
        min_shades=250
    fi
    start_demo
    wait_window

    name=$(xprop -id "$WIN" WM_NAME)
    [ "$name" = "WM_NAME(STRING) = \"$CAPTION\"" ] || fail "caption: $name"
    size=$(xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = 800x600 ] || fail "the window's client area is $size"
    ! full_screen || fail "a window run takes the full screen"
    cursor_hidden_over_window

    moving_trails "$reduce_to" "$min_shades"
    if [ "$depth" = 16 ]; then
        # A 16-bit 565 surface would show up to 64 levels of green here.
        n=$(green_levels "$WORK/a.rgb")
        [ "$n" -le 32 ] || fail "$n levels of green on a 16-bit screen: not an x555 surface"
    fi

    press_key
    wait_end 0
}
