#!/bin/bash
# display_mode.sh PROGRAM XPROBE SDL_RUNTIME SDL_PROBE CASE - the demo as an
# xscreensaver display mode, on whichever SDL 1.2 runtime the program loads.
#
# The table of cases:
#   blank     xscreensaver, run as nobody with the demo as its one display
#             mode, blanks and unblanks the screen three times. On each
#             blank the demo draws its moving trails into xscreensaver's
#             window, and every top-level window is xscreensaver's; on each
#             unblank (SIGTERM, and the window destroyed at once) it has
#             ended within END_LIMIT. xscreensaver's log, where the demo's
#             output goes, holds no X error and none of the demo's
#             messages, and none of the processes it names is left.
#   preview   XSCREENSAVER_WINDOW names a 725 x 407 window of someone
#             else's, as in xscreensaver's settings preview: the demo draws
#             into it, opens no window of its own, and SIGTERM ends it at
#             once with status 0, without SDL_Quit.
#   embedded  SDL_WINDOWID names such a window and XSCREENSAVER_WINDOW one
#             that is gone: the demo keeps to SDL_WINDOWID and draws there,
#             and SIGTERM ends it with status 0 through the normal shut-down.
#   window    neither is set: the demo opens its own window, and SIGTERM
#             ends it with status 0 through the normal shut-down.
#   stale     XSCREENSAVER_WINDOW names a window that is gone: the start
#             fails with X's BadWindow and status 1, at once, with no window
#             shown.
#
# SDL_PROBE (tests/reliability/sdl_probe.cpp) records each SDL_Quit: the
# normal shut-down calls it, the end at once on SIGTERM does not.
source "$(dirname "$0")/../x11/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
probe=$1 case=$2

# The demo's messages, which none of these runs may print.
MESSAGES="$(sed 's/ *$//; s/\./\\./g' <<<"$SDL_ERROR_LINE")|$BAD_FORMAT_LINE|$MODE_ERROR_LINE"

# An X error, as Xlib's default handler prints it or SDL 2 reports one, and
# a sanitizer's report (the sanitize stage runs these too).
X_ERRORS='X Error|X11 error|BadDrawable|BadWindow|BadMatch|Sanitizer|runtime error:'

# foreign_window WxH: a window of the probe's, as xscreensaver's settings
# dialog makes one for its preview; sets FOREIGN (its id) and FOREIGN_PID
# (the probe that holds it: ending it destroys the window). The harness
# counts it with the window manager's, as none of the demo's.
FOREIGN= FOREIGN_PID= FOREIGN_COUNT=0
foreign_window() {
    local out=$WORK/foreign.$((++FOREIGN_COUNT))
    "$XPROBE" window "$1" >"$out" 2>"$out.log" &
    FOREIGN_PID=$!
    at_exit "end_helper $FOREIGN_PID"
    have_id() {
        kill -0 "$FOREIGN_PID" 2>/dev/null || fail "xprobe window ended: $(cat "$out.log")"
        [ -s "$out" ]
    }
    poll 10 have_id || fail "xprobe made no window within 10 s"
    FOREIGN=$(cat "$out")
    WM_WINDOWS+=" $FOREIGN "
}

# stale_window: the id of a window that existed and is gone.
stale_window() {
    foreign_window 64x64
    end_helper "$FOREIGN_PID" || true # its status is the SIGTERM's
    gone() { ! xwininfo -id "$FOREIGN" >/dev/null 2>&1; }
    poll 5 gone || fail "window $FOREIGN still exists after its client ended"
    STALE=$FOREIGN
}

# draws_into WIN: the demo's moving picture shows in window WIN: a shot
# with at least 50 colours (the trails' shades; the layer over SDL2 scales
# a window of another size, smoothing, so only their number is compared),
# and half a second later another one.
draws_into() {
    WIN=$1
    drawn() {
        running || fail "the demo ended while drawing"
        shot "$WORK/a.png"
        [ "$(colours "$WORK/a.png" | wc -l)" -ge 50 ]
    }
    poll 10 drawn || fail "window $WIN shows only $(colours "$WORK/a.png" | wc -l) colours after 10 s"
    sleep 0.5
    shot "$WORK/b.png"
    ! same_pixels "$WORK/a.png" "$WORK/b.png" || fail "the picture in window $WIN did not change"
}

# term_ends QUITS: SIGTERM ends the demo with status 0, and SDL_Quit was
# called (yes) or not (no), with no window of its own ever mapped unless it
# was meant to have one (own).
term_ends() {
    local quits=$1 own=${2:-} pid
    pid=$(program_pid) || fail "the demo's process is not there"
    kill -TERM "$pid"
    wait_end 0
    if [ "$quits" = yes ]; then
        grep -qx quit "$SDL_PROBE_LOG" || fail "SIGTERM did not end the demo through SDL_Quit"
    else
        ! grep -qx quit "$SDL_PROBE_LOG" || fail "SIGTERM ended the demo through SDL_Quit, not at once"
    fi
    [ -n "$own" ] || [ "$(report_says mapped)" = 0 ] || fail "the demo mapped a window of its own"
    ! grep -qE "$MESSAGES|$X_ERRORS" "$WORK/stdout" "$WORK/stderr" || fail "the demo reported an error"
}

# --- xscreensaver, as nobody --------------------------------------------
#
# nobody owns the home the test makes for it in WORK, with ~/.xscreensaver.
# WORK lies in the test's TMPDIR, which only root may enter (and the build
# tree may too), so xscreensaver and what it starts keep
# CAP_DAC_READ_SEARCH, as an ambient capability that each exec passes on:
# it lets them read and search past those folders' modes, to the home and
# the program, and grants nothing else; what nobody may write is still only
# its own home (and what everyone may). The log is opened here, by root.

SAVER_PID=
start_xscreensaver() {
    local home=$WORK/home
    mkdir "$home"
    cat >"$home/.xscreensaver" <<EOF
mode:		one
selected:	0
timeout:	1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	$PROG \\n
EOF
    chown -R nobody: "$home"
    FAIL_SHOWS+=("$WORK/xscreensaver.log")
    env HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
        setpriv --reuid=nobody --regid=nogroup --clear-groups \
        --inh-caps=+dac_read_search --ambient-caps=+dac_read_search \
        xscreensaver -no-splash -verbose >"$WORK/xscreensaver.log" 2>&1 &
    SAVER_PID=$!
    at_exit stop_xscreensaver
    ready() {
        kill -0 "$SAVER_PID" 2>/dev/null || fail "xscreensaver ended at its start"
        xscreensaver-command -version >/dev/null 2>&1
    }
    poll 20 ready || fail "xscreensaver did not answer within 20 s"
}
stop_xscreensaver() {
    [ -z "$SAVER_PID" ] || end_helper "$SAVER_PID" || true
    SAVER_PID=
}

# saver_command -activate|-deactivate
saver_command() {
    local out
    out=$(xscreensaver-command "$1" 2>&1) || fail "xscreensaver-command $1: $out"
}

# mode_run N: waits for xscreensaver's Nth run of the demo; sets MODE_PID
# and MODE_WINDOW from its log line
#   ...: 0: forked "PROGRAM" in pid PID on window WINDOW
mode_run() {
    local line
    nth_run() {
        line=$(grep -F "forked \"$PROG\" in pid" "$WORK/xscreensaver.log" | awk -v n="$1" 'NR == n')
        [ -n "$line" ]
    }
    poll 20 nth_run "$1" || fail "xscreensaver did not run the demo a ${1}th time within 20 s"
    MODE_PID=$(sed -n 's/.* in pid \([0-9]*\) on window .*/\1/p' <<<"$line")
    MODE_WINDOW=$(sed -n 's/.* on window \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$line")
    [ -n "$MODE_PID" ] && [ -n "$MODE_WINDOW" ] || fail "cannot read: $line"
}

# ended PID: the process is gone, or a zombie waiting for its parent.
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# only_saver_windows: every top-level window is xscreensaver's.
only_saver_windows() {
    local id class
    for id in $(top_windows); do
        class=$(xprop -id "$id" WM_CLASS 2>/dev/null) || continue # gone meanwhile
        [[ $class == *'"XScreenSaver"'* ]] ||
            fail "a top-level window not xscreensaver's: $id $class"
    done
}

# kill_left PID: a failed run leaves the demo hanging with no parent (in
# the layer's X error handler): SIGKILL ends it, if it is still the demo.
kill_left() {
    ended "$1" || [ "$(readlink -f "/proc/$1/exe")" != "$(readlink -f "$PROG")" ] ||
        kill -KILL "$1" 2>/dev/null
}

blank_cycles() {
    local cycle pid pids=() left=()
    start_xscreensaver
    pids+=("$SAVER_PID")
    for cycle in 1 2 3; do
        saver_command -activate
        mode_run "$cycle"
        pids+=("$MODE_PID")
        at_exit kill_left "$MODE_PID"
        # The screen is 800 x 600: both runtimes show the picture as drawn,
        # in the renderer's exact colours.
        WIN=$MODE_WINDOW
        moving_trails "" 250
        only_saver_windows
        saver_command -deactivate
        poll "$END_LIMIT" ended "$MODE_PID" ||
            fail "unblank $cycle: the demo (pid $MODE_PID) still runs after $END_LIMIT s"
    done
    stop_xscreensaver
    ! grep -E "$X_ERRORS|$MESSAGES" "$WORK/xscreensaver.log" >"$WORK/errors" ||
        fail "xscreensaver's log holds errors: $(cat "$WORK/errors")"
    # Every process the log names (the demo's runs, xscreensaver's helpers).
    pids+=($(grep -o 'pid [0-9]*' "$WORK/xscreensaver.log" | awk '{ print $2 }' | sort -u))
    for pid in "${pids[@]}"; do
        poll 5 ended "$pid" || left+=("$pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)")
    done
    [ ${#left[@]} -eq 0 ] || fail "left running: ${left[*]}"
}

# --- the table ----------------------------------------------------------

export SDL_PROBE_LOG=$WORK/probe.log
PRELOAD=$probe

case $case in
blank)
    # Only root can make the runs another user's (setpriv).
    [ "$(id -u)" -eq 0 ] || skip "xscreensaver runs here as nobody, which needs root (setpriv)"
    start_x 24 800x600
    blank_cycles
    ;;
preview)
    start_x 24 1024x768
    foreign_window 725x407
    export XSCREENSAVER_WINDOW=$FOREIGN
    start_demo
    draws_into "$FOREIGN"
    term_ends no
    ;;
embedded)
    start_x 24 1024x768
    stale_window
    foreign_window 725x407
    export SDL_WINDOWID=$FOREIGN XSCREENSAVER_WINDOW=$STALE
    start_demo
    draws_into "$FOREIGN"
    term_ends yes
    ;;
window)
    start_x 24 1024x768
    start_demo
    wait_window
    draws_into "$WIN"
    term_ends yes own
    ;;
stale)
    start_x 24 1024x768
    stale_window
    export XSCREENSAVER_WINDOW=$STALE
    start_demo
    wait_end 1
    grep -q BadWindow "$WORK/stderr" || fail "no BadWindow reported"
    [ "$(report_says mapped)" = 0 ] || fail "a window was shown"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
echo "PASS ($RUNTIME)"
