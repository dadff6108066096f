# common.sh - sourced by the window tests: run the demo in a private X
# server and look at it from outside, the way a user meets it.
#
# Every script is called as  SCRIPT PROGRAM XPROBE SDL_RUNTIME [ARG...]  and
# sources this file without arguments: it takes the first three off the
# script's arguments and sets PROG, XPROBE and RUNTIME (classic or compat).

set -u
unset SDL_VIDEODRIVER # the X11 driver, whatever the caller's environment says
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../xvfb.sh"
source "$here/../preload.sh"

CAPTION="           Vellarno"

PROG=$1
XPROBE=$2
SDL_RUNTIME=$3
shift 3

WORK=$(mktemp -d)
PROG_PID=
WM_PID=
WM_WINDOWS=0

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# classic SDL 1.2 reports 1.2.15; the layer over SDL2 reports 1.2.50 and up
runtime_of() {
    local version patch
    version=$("$SDL_RUNTIME") || fail "cannot read the SDL version"
    patch=${version##*.}
    if [ "$patch" -ge 50 ]; then echo compat; else echo classic; fi
}
RUNTIME=$(runtime_of)
echo "SDL runtime: $RUNTIME"

# Ends a run left behind by a failing test, the window manager if one was
# started, then the X server (xvfb.sh).
cleanup() {
    local pid
    for pid in "$PROG_PID" "$WM_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    stop_xvfb
    rm -rf "$WORK"
}

# start_screen DEPTH [WxH]: a private X server; cleanup runs at exit.
start_screen() {
    start_xvfb "$@" || fail "no X server"
    trap cleanup EXIT
}

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds;
# fails once SECONDS have passed without.
poll() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# start_demo [ARG...]: runs the demo in the background, its stdout in
# $WORK/stdout, watched by the probe (see report_says); the environment
# variable PRELOAD, when set, lists libraries to slip under it. A hung run
# is ended after 30 s, and killed 5 s later if it still runs: SDL takes
# SIGTERM as a request to quit, which a hung run never reads.
start_demo() {
    local preload=
    [ -n "${PRELOAD:-}" ] && preload=$(preload_for "$PROG" $PRELOAD)
    "$XPROBE" watch "$WORK/report" \
        env ${preload:+LD_PRELOAD=$preload} timeout -k 5 30 "$PROG" "$@" >"$WORK/stdout" &
    PROG_PID=$!
}

# report_says WHAT: after the run, the count of WHAT ("mapped" top-level
# windows, "fullscreen-requests" to the window manager) that the probe saw.
report_says() {
    [ -s "$WORK/report" ] || fail "no report of the run"
    awk -v what="$1" '$1 == what { print $2 }' "$WORK/report"
}

running() {
    kill -0 "$PROG_PID" 2>/dev/null
}

# The id of the top-level window with the demo's exact caption.
caption_window() {
    xdotool search --onlyvisible --name "^${CAPTION}\$" 2>/dev/null | awk 'NR == 1'
}

# wait_window: waits up to 10 s for the demo's window; sets WIN.
wait_window() {
    poll 10 has_window || fail "no window with the caption appeared"
    WIN=$(caption_window)
}
has_window() {
    running || fail "the demo ended before its window appeared"
    [ -n "$(caption_window)" ]
}

# still_running: the demo takes its events once a frame; give it a few
# frames to act on what was sent, then it must still be there.
still_running() {
    sleep 0.3
    running || fail "the demo ended after $1"
}

# wait_end STATUS: waits up to 5 s for the demo to end, expects STATUS and
# checks that nothing of it is left: no process and no window.
wait_end() {
    local want=$1 got
    poll 5 not_running || fail "the demo did not end"
    wait "$PROG_PID"
    got=$?
    PROG_PID=
    [ "$got" -eq "$want" ] || fail "exit status $got, expected $want"
    nothing_left
}
not_running() {
    ! running
}

# Once the demo has ended its X connection is gone, and with it all its
# windows: the root window must have no children left but the window
# manager's own, if one runs. The server notices the closed connection on
# its own time, so allow it a moment.
nothing_left() {
    poll 3 no_windows || fail "$(($(window_count) - WM_WINDOWS)) window(s) left on the screen"
}
window_count() {
    xwininfo -root -children | awk '/^ +0x/' | wc -l
}
no_windows() {
    [ "$(window_count)" -eq "$WM_WINDOWS" ]
}

# start_window_manager: a small window manager (evilwm) in the test's X
# server, before the demo starts. The layer over SDL2 takes the full screen
# through the window manager, so its full-screen runs are tested under one.
# evilwm needs a core font only for its window information, and the cursor
# font is the one that every X server has.
start_window_manager() {
    evilwm -fn cursor >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    poll 5 window_manager_ready || fail "evilwm did not start:"$'\n'"$(cat "$WORK/wm.log")"
    WM_WINDOWS=$(window_count)
}
window_manager_ready() {
    kill -0 "$WM_PID" 2>/dev/null || return 1
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
}

# press_key: the pointer goes over the window (the server's focus follows
# the pointer when no window manager runs) and a key is pressed.
press_key() {
    xdotool mousemove --window "$WIN" 400 300 key space || fail "xdotool key"
}

# Screen size "WxH" of the X server.
screen_size() {
    xdpyinfo | awk '/dimensions:/ && !found { print $2; found = 1 }'
}

# covering_window: prints a viewable top-level window that covers the whole
# screen, as "ID OVERRIDE" (OVERRIDE is yes or no); fails if there is none.
covering_window() {
    local size id info x y wh
    size=$(screen_size)
    for id in $(xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
        info=$(xwininfo -id "$id")
        grep -q 'Map State: IsViewable' <<<"$info" || continue
        x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
        y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
        wh=$(awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }' <<<"$info")
        if [ "$x" -le 0 ] && [ "$y" -le 0 ] &&
            [ $((x + ${wh%x*})) -ge "${size%x*}" ] && [ $((y + ${wh#*x})) -ge "${size#*x}" ]; then
            echo "$id $(awk '/Override Redirect State:/ { print $4 }' <<<"$info")"
            return 0
        fi
    done
    return 1
}

# pointer_grabbed: some client, here the demo, holds the pointer grab.
pointer_grabbed() {
    "$XPROBE" grabbed
    case $? in
    0) return 0 ;;
    1) return 1 ;;
    *) fail "xprobe grabbed" ;;
    esac
}

# full_screen: the demo holds the screen while it runs. Both runtimes
# confine the pointer (a pointer grab) and cover the whole screen. Classic
# SDL lays an override-redirect window over it by itself, with no window
# manager. The layer over SDL2 asks the window manager for the full screen
# instead (start_window_manager), which then covers the screen with the
# demo's window, in the full-screen state; full_screen_asked checks the
# request once the run is over.
full_screen() {
    pointer_grabbed || return 1
    local cover
    cover=$(covering_window) || return 1
    if [ "$RUNTIME" = compat ]; then
        [[ $(xprop -id "$WIN" _NET_WM_STATE) == *_NET_WM_STATE_FULLSCREEN* ]]
    else
        [ "${cover#* }" = yes ]
    fi
}
full_screen_asked() {
    [ "$RUNTIME" = classic ] && return 0
    [ "$(report_says fullscreen-requests)" -gt 0 ]
}

# --- pixels ---------------------------------------------------------------

# shot FILE: a PNG of the demo's window.
shot() {
    timeout 10 import -window "$WIN" "png:$1" 2>"$WORK/import.log" || {
        cat "$WORK/import.log" >&2
        fail "import failed"
    }
}

# colours FILE [565]: the distinct colours of the image as RRGGBB, one a
# line, sorted; with 565, each reduced to 5, 6 and 5 bits first.
colours() {
    convert "$1" -alpha off -depth 8 -unique-colors txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | reduce "${2:-}" | sort -u
}

# reduce [565]: RRGGBB lines in, the same or their 565 reduction out.
reduce() {
    if [ "$1" = 565 ]; then
        while read -r hex; do
            printf '%02X%02X%02X\n' $((0x${hex:0:2} >> 3)) $((0x${hex:2:2} >> 2)) $((0x${hex:4:2} >> 3))
        done
    else
        tr a-f A-F
    fi
}

# The swarm colours at full brightness: red, green, yellow, light blue.
SWARM_COLOURS="255,16,16 0,255,0 255,255,64 64,128,255"

# renderer_colours [565]: every colour a frame can hold as RRGGBB: black,
# and white and the swarm colours dimmed to each age a from 1 to 64, a
# component c drawn as (c * a) / 64.
renderer_colours() {
    local a rgb r g b
    {
        echo 000000
        for ((a = 1; a <= 64; a++)); do
            for rgb in 255,255,255 $SWARM_COLOURS; do
                IFS=, read -r r g b <<<"$rgb"
                printf '%02X%02X%02X\n' $((r * a / 64)) $((g * a / 64)) $((b * a / 64))
            done
        done
    } | reduce "${1:-}" | sort -u
}

# still_colours [565]: the colours of a frame whose swarms have not moved
# yet: black, white and the four swarm colours at full brightness.
still_colours() {
    local rgb r g b
    {
        echo 000000
        for rgb in 255,255,255 $SWARM_COLOURS; do
            IFS=, read -r r g b <<<"$rgb"
            printf '%02X%02X%02X\n' "$r" "$g" "$b"
        done
    } | reduce "${1:-}" | sort -u
}

# unmatched A B: the colours of file A that have no colour in file B within
# $TOLERANCE in every component.
unmatched() {
    awk -v tol="$TOLERANCE" '
        function digit(s, i) { return index("0123456789ABCDEF", substr(s, i, 1)) - 1 }
        function byte(s, i) { return digit(s, i) * 16 + digit(s, i + 1) }
        function d(a, b, i) { return byte(a, i) > byte(b, i) ? byte(a, i) - byte(b, i) : byte(b, i) - byte(a, i) }
        function near(a, b) { return d(a, b, 1) <= tol && d(a, b, 3) <= tol && d(a, b, 5) <= tol }
        NR == FNR { a[++na] = $1; next }
        { b[++nb] = $1 }
        END {
            for (i = 1; i <= na; i++) {
                ok = 0
                for (j = 1; j <= nb && !ok; j++)
                    ok = (tol == 0) ? a[i] == b[j] : near(a[i], b[j])
                if (!ok) print a[i]
            }
        }' "$1" "$2"
}

# only_colours FOUND ALLOWED: every colour found is one the renderer makes.
only_colours() {
    local extra
    extra=$(unmatched "$1" "$2") || fail "cannot compare colours"
    extra=${extra//$'\n'/ }
    [ -z "$extra" ] || fail "colours the renderer cannot make: ${extra:0:400}"
}

# How far a colour on the screen may lie from the one drawn, per component.
# Classic SDL shows the demo's pixels as they are. The layer over SDL2, on
# a 16-bit screen, shows red and blue one 565 step high: it converts them
# on the way to the screen. Only that case allows a step either way.
TOLERANCE=0
set_tolerance() {
    [ "$RUNTIME" = compat ] && [ "$1" = 565 ] && TOLERANCE=1
    return 0
}

# --- what a running demo shows and what ends it ----------------------------

# moving_trails REDUCE MIN_SHADES: two shots of the window half a second
# apart, the first once the trails have grown to MIN_SHADES colours
# (compared after REDUCE, 565 or 555, when it is given): both hold only
# colours the renderer can make, the second as many, and the two differ.
# The first shot's colours stay in $WORK/a.rgb, unreduced.
moving_trails() {
    local reduce_to=$1 min_shades=$2 n
    renderer_colours $reduce_to >"$WORK/allowed"
    # The trails grow for 64 frames, about a second.
    trails_grown() {
        shot "$WORK/a.png"
        colours "$WORK/a.png" >"$WORK/a.rgb"
        reduce "$reduce_to" <"$WORK/a.rgb" | sort -u >"$WORK/a.colours"
        [ "$(wc -l <"$WORK/a.colours")" -ge "$min_shades" ]
    }
    poll 10 trails_grown || fail "only $(wc -l <"$WORK/a.colours") colours after 10 s"
    sleep 0.5
    shot "$WORK/b.png"
    colours "$WORK/b.png" $reduce_to >"$WORK/b.colours"
    only_colours "$WORK/a.colours" "$WORK/allowed"
    only_colours "$WORK/b.colours" "$WORK/allowed"
    n=$(wc -l <"$WORK/b.colours")
    [ "$n" -ge "$min_shades" ] || fail "only $n colours half a second later"
    cmp -s <(convert "$WORK/a.png" rgb:-) <(convert "$WORK/b.png" rgb:-) &&
        fail "the picture did not change in half a second"
    return 0
}

# end_by CASE: ends the running demo as CASE says and expects status 0.
#   key      a key press
#   close    the window manager's close (WM_DELETE_WINDOW)
#   ignored  a key release on its own, mouse motion and clicks, each of
#            which must leave it running; then a key press
end_by() {
    case $1 in
    key)
        press_key
        ;;
    close)
        "$XPROBE" close "$CAPTION" || fail "xprobe close"
        ;;
    ignored)
        # A release reaches the window only if its press went elsewhere:
        # the key goes down while the keyboard focus is on no window, and
        # comes up once the focus is back on the demo's. (The layer over
        # SDL2 drops a release whose press it never saw, so there it stops
        # short of the demo.)
        xdotool mousemove --window "$WIN" 400 300
        "$XPROBE" focus none || fail "xprobe focus"
        xdotool keydown a
        "$XPROBE" focus "$CAPTION" || fail "xprobe focus"
        xdotool keyup a
        still_running "a key release"

        xdotool mousemove --window "$WIN" 10 10 mousemove --window "$WIN" 790 590 \
            mousemove --window "$WIN" 400 300
        still_running "mouse motion"

        xdotool click 1 click 2 click 3 click 4 click 5
        still_running "mouse clicks"

        press_key
        ;;
    *)
        fail "unknown case $1"
        ;;
    esac
    wait_end 0
}
