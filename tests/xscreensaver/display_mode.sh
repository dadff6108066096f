#!/bin/bash
# display_mode.sh PROGRAM XPROBE SDL_RUNTIME SDL_PROBE CASE [ENTRY] - the
# demo as a screen saver's display mode, on whichever SDL 1.2 runtime the
# program loads, in a desktop session: the session bus (the harness's), a
# system bus with logind's stand-in, and xscreensaver's helper
# xscreensaver-systemd on both. ENTRY is the screen-saver entry the package
# installs (applications/screensavers/vellarno.desktop).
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
#   sustained xscreensaver blanks the screen and keeps it blanked for 12 s,
#             sampled every second, with the demo's first run the only one
#             all along and drawing at the end, and the X server's idle
#             time growing in every sample (the demo lets the monitor's
#             power saving come in); its log names no inhibit; and when it
#             moves on to the mode's next run, it logs that SIGTERM ended
#             this one by the signal ("exited normally with SIGTERM").
#   mate      the same 12 s under mate-screensaver, which runs the demo from
#             ENTRY through XSCREENSAVER_WINDOW, on the system's SDL 1.2
#             (it passes no LD_LIBRARY_PATH on): classic on Debian 12, the
#             layer on 13.
#   inhibit   the demo in a window of its own keeps the screen saver away:
#             on the layer over SDL2 it holds an Inhibit on the session
#             bus's org.freedesktop.ScreenSaver (a stand-in that records it)
#             as "Vellarno" "Showing the swarms", and gives it back when a
#             key ends it; classic SDL inhibits nothing there and resets
#             the X server's idle time instead.
#   preview   XSCREENSAVER_WINDOW names a 725 x 407 window of someone
#             else's, as in xscreensaver's settings preview: the demo draws
#             into it, opens no window of its own, and SIGTERM ends it at
#             once, by the signal, without SDL_Quit.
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
probe=$1 case=$2 ENTRY=${3:-}
SAVER_DIR=$(cd "$(dirname "$0")" && pwd)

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
        running || fail_ended "while drawing"
        shot "$WORK/a.png"
        [ "$(colours "$WORK/a.png" | wc -l)" -ge 50 ]
    }
    poll 10 drawn || fail "window $WIN shows only $(colours "$WORK/a.png" | wc -l) colours after 10 s"
    sleep 0.5
    shot "$WORK/b.png"
    ! same_pixels "$WORK/a.png" "$WORK/b.png" || fail "the picture in window $WIN did not change"
}

# term_ends QUITS [own]: SIGTERM ends the demo, and SDL_Quit was called
# (yes: the normal shut-down, status 0) or not (no: the display mode's end
# there and then, by the signal itself, which the harness sees as status
# 143), with no window of its own ever mapped unless it was meant to have
# one (own).
term_ends() {
    local quits=$1 own=${2:-} pid
    pid=$(program_pid) || fail "the demo's process is not there"
    kill -TERM "$pid"
    if [ "$quits" = yes ]; then wait_end 0; else wait_end 143; fi
    if [ "$quits" = yes ]; then
        grep -qx quit "$SDL_PROBE_LOG" || fail "SIGTERM did not end the demo through SDL_Quit"
    else
        ! grep -qx quit "$SDL_PROBE_LOG" || fail "SIGTERM ended the demo through SDL_Quit, not at once"
    fi
    [ -n "$own" ] || [ "$(report_says mapped)" = 0 ] || fail "the demo mapped a window of its own"
    ! grep -qE "$MESSAGES|$X_ERRORS" "$WORK/stdout" "$WORK/stderr" || fail "the demo reported an error"
}

# ask CMD...: a query of a screen saver, the bus or the X server, given
# 10 s (scaled) to answer: one that does not answer on a busy machine fails
# as that query, where it would hang the test until its time limit with
# nothing said.
ask() {
    timeout -k "$(scaled 2)" "$(scaled 10)" "$@"
}

# --- the desktop session around it -------------------------------------
#
# As on a desktop: the session bus (the harness's own), where
# xscreensaver's helper xscreensaver-systemd offers org.freedesktop.
# ScreenSaver and unblanks the screen for any client that holds an Inhibit
# there, and a system bus of the test's own, where it asks logind for a
# sleep inhibitor: the stand-in desktop_bus.py answers as logind. The
# stand-ins run under Debian's python3, which has the GObject bindings.

# stand_in ROLE ADDRESS: desktop_bus.py as ROLE on the bus at ADDRESS,
# until the exit; its log is WORK/ROLE.log.
stand_in() {
    local out=$WORK/$1.out
    DBUS_STARTER_ADDRESS=$2 /usr/bin/python3 "$SAVER_DIR/desktop_bus.py" "$1" "$WORK/$1.log" \
        >"$out" 2>&1 &
    at_exit "end_helper $!"
    FAIL_SHOWS+=("$out" "$WORK/$1.log")
    says_ready() { grep -qx ready "$out"; }
    poll 10 says_ready || fail "the $1 stand-in was not ready within 10 s"
}

# system_bus: the system bus with logind's stand-in on it.
system_bus() {
    private_bus system-bus system
    export DBUS_SYSTEM_BUS_ADDRESS=$BUS_ADDRESS
    stand_in logind "$DBUS_SYSTEM_BUS_ADDRESS"
}

# bus_name_owned NAME: some client owns NAME on the session bus.
bus_name_owned() {
    local reply
    reply=$(ask dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>&1) || return 1
    [[ $reply == *'boolean true'* ]]
}

# inhibited: the screen saver's stand-in has an Inhibit on record; sets
# COOKIE and INHIBIT (the application's name and the reason).
inhibited() {
    local line
    line=$(awk '$1 == "Inhibit" { print; exit }' "$WORK/screensaver.log")
    [ -n "$line" ] || return 1
    read -r _ COOKIE _ INHIBIT <<<"$line"
}
# released: that inhibit is given back, or its holder has left the bus.
released() {
    grep -qxE "(UnInhibit|Gone) $COOKIE" "$WORK/screensaver.log"
}

# x_idle: the X server's idle time, in milliseconds.
x_idle() {
    ask xprintidle || fail "xprintidle gave no idle time within 10 s"
}

# demo_pids: the processes of the demo below the screen saver (HOST_PID)
# that run now, one a line. The program is known by its file (device and
# inode), not by its path: mate-screensaver's mount namespace (start_mate)
# shows another path for it where the tests run in a chroot.
HOST_PID=
demo_pids() {
    local want pids=$HOST_PID pid
    want=$(stat -L -c %d:%i "$PROG")
    while [ -n "$pids" ]; do
        for pid in $pids; do
            [ "$(stat -L -c %d:%i "/proc/$pid/exe" 2>/dev/null)" != "$want" ] || ended "$pid" || echo "$pid"
        done
        pids=$(pgrep -d ' ' -P "${pids// /,}") || return 0
    done
}

# idle_first: waits until the X server has been idle for 3 s, and sets
# IDLE_START to its idle time then, before the screen saver starts the
# demo: a reset of the idle time by the demo as it starts (the layer over
# SDL2 resets it at once, then every 30 s) then shows at the period's end.
idle_first() {
    idle_3s() { [ "$(x_idle)" -ge 3000 ]; }
    poll 10 idle_3s || fail "the X server was not idle for 3 s within 10 s"
    IDLE_START=$(x_idle)
    echo "the X server has been idle for $IDLE_START ms"
}

# blanked_period SECONDS BLANKED-CMD: for SECONDS, a sample every second:
# whether BLANKED-CMD (the host's own query) says the screen is blanked,
# whether the first run of the demo (MODE_PID) is still the only one, and
# whether the X server's idle time has grown by most of the second since
# the last sample (so that the monitor's power saving can come in). Sets
# BLANKED, ALONE and GREW to the counts and IDLE to the idle time at the
# end (ms), and prints them.
blanked_period() {
    local seconds=$1 sample idle last=-1
    shift
    BLANKED=0 ALONE=0 GREW=0
    for ((sample = 1; sample <= seconds; sample++)); do
        sleep 1
        ! "$@" || BLANKED=$((BLANKED + 1))
        [ "$(demo_pids)" != "$MODE_PID" ] || ALONE=$((ALONE + 1))
        idle=$(x_idle)
        [ "$idle" -lt $((last + 500)) ] || GREW=$((GREW + 1))
        last=$idle
    done
    IDLE=$idle
    echo "over $seconds s: blanked in $BLANKED samples, the demo's one run in $ALONE," \
        "the X idle time grew in $GREW; X idle $IDLE_START ms before, $IDLE ms at the end"
}

# stays_blanked SECONDS: what blanked_period counted: blanked, the one run
# and the idle time growing in every sample, and by the whole period since
# the screen saver was started (idle_first); and that run still draws its
# moving picture into the host's window (MODE_WINDOW).
stays_blanked() {
    WIN=$MODE_WINDOW
    [ "$BLANKED" -eq "$1" ] || fail "the screen was blanked in $BLANKED of $1 samples"
    [ "$ALONE" -eq "$1" ] || fail "the demo's first run was the only one in $ALONE of $1 samples"
    [ "$GREW" -eq "$1" ] || fail "the X idle time grew in $GREW of $1 samples: the demo reset it"
    [ "$IDLE" -ge $((IDLE_START + $1 * 1000)) ] ||
        fail "the X idle time is $IDLE ms after $1 s, from $IDLE_START ms: the demo reset it"
    moving_trails "" 250
}

# --- the screen savers, as nobody ---------------------------------------
#
# nobody owns the home the test makes for it in WORK, with the screen
# saver's settings, and its XDG folders are there. WORK lies in the test's
# TMPDIR, which only root may enter (and the build tree may too), so the
# screen saver and what it starts keep CAP_DAC_READ_SEARCH, as an ambient
# capability that each exec passes on: it lets them read and search past
# those folders' modes, to the home, the buses and the program, and grants
# nothing else; what nobody may write is still only its own home (and what
# everyone may). Its log is opened here, by root.

SAVER_HOME=$WORK/saver-home
mkdir -p "$SAVER_HOME/.config" "$SAVER_HOME/.local/share"
mkdir -m 0700 "$SAVER_HOME/runtime"

# AS_NOBODY CMD...: runs CMD as nobody, in its home, on the desktop's buses
# (chown_home first makes the home nobody's).
AS_NOBODY=(env HOME="$SAVER_HOME" XDG_CONFIG_HOME="$SAVER_HOME/.config"
    XDG_CACHE_HOME="$SAVER_HOME/.cache" XDG_DATA_HOME="$SAVER_HOME/.local/share"
    XDG_STATE_HOME="$SAVER_HOME/.local/state" XDG_RUNTIME_DIR="$SAVER_HOME/runtime"
    PATH=/usr/local/bin:/usr/bin:/bin
    setpriv --reuid=nobody --regid=nogroup --clear-groups
    --inh-caps=+dac_read_search --ambient-caps=+dac_read_search)
chown_home() {
    chown -R nobody: "$SAVER_HOME"
}

# The mode's command line as xscreensaver runs it, through /bin/sh: the
# program's path in single quotes (a quote in it written '\''), so that a
# checkout whose path holds a space or a quote runs it too. In the settings
# file, which xscreensaver reads as X resources, each backslash is doubled.
MODE_COMMAND="'${PROG//\'/\'\\\'\'}'"
MODE_LINE=${MODE_COMMAND//\\/\\\\}

SAVER_PID=
start_xscreensaver() {
    cat >"$SAVER_HOME/.xscreensaver" <<EOF
mode:		one
selected:	0
timeout:	1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	$MODE_LINE \\n
EOF
    system_bus
    FAIL_SHOWS+=("$WORK/xscreensaver.log")
    chown_home
    "${AS_NOBODY[@]}" xscreensaver -no-splash -verbose >"$WORK/xscreensaver.log" 2>&1 &
    SAVER_PID=$! HOST_PID=$!
    at_exit stop_xscreensaver
    ready() {
        kill -0 "$SAVER_PID" 2>/dev/null || fail "xscreensaver ended at its start"
        ask xscreensaver-command -version >/dev/null 2>&1
    }
    poll 20 ready || fail "xscreensaver did not answer within 20 s"
    # xscreensaver starts its helper on the buses.
    poll 20 bus_name_owned org.freedesktop.ScreenSaver ||
        fail "xscreensaver-systemd did not take org.freedesktop.ScreenSaver within 20 s"
    echo "xscreensaver and xscreensaver-systemd are up"
}
stop_xscreensaver() {
    [ -z "$SAVER_PID" ] || end_helper "$SAVER_PID" || true
    SAVER_PID=
}

# start_mate: mate-screensaver, with the demo as its one theme, from the
# screen-saver entry that the package installs (ENTRY), in nobody's
# applications. Its settings go through GSettings' keyfile backend, in
# nobody's home. mate-screensaver runs a theme's program by its name only
# from its own folders and xscreensaver's, where the package links it
# (/usr/libexec/xscreensaver/vellarno): it runs in a mount namespace of its
# own where a tmpfs there holds the build's program, bound onto an empty
# file, so that nothing outside changes. A link would not do where the
# build lies in a folder only root may enter (a checkout in /root): before
# it runs a theme, mate-screensaver asks access(2), which for nobody
# ignores the ambient CAP_DAC_READ_SEARCH, whether the program found on
# its PATH may be run, and hides the theme when it may not.
MATE_PID=
DEBROOT=$HARNESS_LIB/../../tools/debroot
start_mate() {
    local apps=$SAVER_HOME/.local/share/applications/screensavers
    mkdir -p "$apps" "$SAVER_HOME/.config/glib-2.0/settings"
    cp "$ENTRY" "$apps/vellarno.desktop"
    cat >"$SAVER_HOME/.config/glib-2.0/settings/keyfile" <<EOF
[org/mate/screensaver]
mode='single'
themes=['screensavers-vellarno']
lock-enabled=false
idle-activation-enabled=false
EOF
    chown_home
    system_bus
    FAIL_SHOWS+=("$WORK/mate.log")
    # The mount namespace is made private by tools/debroot, which also
    # copes with a plain chroot (its / no mount point): it refuses where
    # the file system beneath would pass the tmpfs on to the system
    # outside, and then this case cannot run here.
    unshare --mount --propagation unchanged "$DEBROOT" private /usr/libexec/xscreensaver true \
        2>"$WORK/unshare.log" ||
        skip "no private mount namespace for mate-screensaver's program folder here: $(cat "$WORK/unshare.log")"
    unshare --mount --propagation unchanged "$DEBROOT" private /usr/libexec/xscreensaver bash -c '
        mount -t tmpfs -o mode=0755 vellarno /usr/libexec/xscreensaver &&
            : >/usr/libexec/xscreensaver/vellarno &&
            mount --bind "$1" /usr/libexec/xscreensaver/vellarno && shift && exec "$@"' \
        bind "$PROG" "${AS_NOBODY[@]}" env GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=MATE \
        mate-screensaver --no-daemon --debug >"$WORK/mate.log" 2>&1 &
    MATE_PID=$! HOST_PID=$!
    at_exit stop_mate
    poll 20 bus_name_owned org.mate.ScreenSaver ||
        fail "mate-screensaver did not take org.mate.ScreenSaver within 20 s"
    echo "mate-screensaver is up"
}
stop_mate() {
    [ -z "$MATE_PID" ] || end_helper "$MATE_PID" || true
    MATE_PID=
}
# mate_blanked: mate-screensaver says it is active.
mate_blanked() {
    local out
    out=$(ask mate-screensaver-command --query 2>&1) || return 1
    [[ $out == *'screensaver is active'* ]]
}
# mate_run: waits for the demo's run below mate-screensaver; sets MODE_PID
# and MODE_WINDOW (from its environment: XSCREENSAVER_WINDOW).
mate_run() {
    one_run() { MODE_PID=$(demo_pids) && [ -n "$MODE_PID" ]; }
    poll 20 one_run || fail "mate-screensaver did not run the demo within 20 s"
    MODE_WINDOW=$(tr '\0' '\n' <"/proc/${MODE_PID%%$'\n'*}/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    MODE_WINDOW=$(printf '0x%x' "$MODE_WINDOW")
}

# saver_command -activate|-deactivate
saver_command() {
    local out
    out=$(ask xscreensaver-command "$1" 2>&1) || fail "xscreensaver-command $1: status $?: $out"
}

# mode_run N: waits for xscreensaver's Nth run of the demo; sets MODE_PID
# and MODE_WINDOW from its log line
#   ...: 0: forked "PROGRAM" in pid PID on window WINDOW
mode_run() {
    local line
    nth_run() {
        line=$(grep -F "forked \"$MODE_COMMAND\" in pid" "$WORK/xscreensaver.log" | awk -v n="$1" 'NR == n')
        [ -n "$line" ]
    }
    poll 20 nth_run "$1" || fail "xscreensaver did not run the demo a ${1}th time within 20 s"
    MODE_PID=$(sed -n 's/.* in pid \([0-9]*\) on window .*/\1/p' <<<"$line")
    MODE_WINDOW=$(sed -n 's/.* on window \(0x[0-9a-fA-F]*\).*/\1/p' <<<"$line")
    [ -n "$MODE_PID" ] && [ -n "$MODE_WINDOW" ] || fail "cannot read: $line"
    echo "run $1 of the demo: pid $MODE_PID on window $MODE_WINDOW"
}

# ended PID: the process is gone, or a zombie waiting for its parent.
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# saver_blanked: xscreensaver says the screen is blanked.
saver_blanked() {
    local out
    out=$(ask xscreensaver-command -time 2>&1) || return 1
    [[ $out == *'screen blanked since'* ]]
}

# no_inhibit: xscreensaver's log names no client that inhibited it.
no_inhibit() {
    ! grep 'inhibited by' "$WORK/xscreensaver.log" || fail "the screen saver was inhibited"
}

# ends_by_term: xscreensaver moves on to the next run of the mode, ending
# this one (MODE_PID) with SIGTERM, and logs that it ended by the signal,
# as its own modes do:
#   xscreensaver-gfx: ...: 0: child pid PID (PROGRAM) exited normally with SIGTERM
ends_by_term() {
    local line
    ! ended "$MODE_PID" || fail "the demo (pid $MODE_PID) had ended before"
    saver_command -cycle
    ended_line() {
        line=$(grep -F "child pid $MODE_PID " "$WORK/xscreensaver.log") && [ -n "$line" ]
    }
    poll "$END_LIMIT" ended_line || fail "xscreensaver logged no end of pid $MODE_PID within $END_LIMIT s"
    echo "${line#*: 0: }"
    [[ $line == *'exited normally with SIGTERM'* ]] || fail "the demo did not end by SIGTERM"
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

# only_as_root: the screen savers run here as nobody, and only root can make
# the runs another user's (setpriv), or mount (unshare, for mate).
only_as_root() {
    [ "$(id -u)" -eq 0 ] || skip "the screen saver runs here as nobody, which needs root (setpriv)"
}

export SDL_PROBE_LOG=$WORK/probe.log
PRELOAD=$probe

case $case in
blank)
    only_as_root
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
sustained)
    only_as_root
    start_x 24 800x600
    start_xscreensaver
    # Where the demo inhibits the screen saver, xscreensaver unblanks at
    # once, and its command says so: the period below counts it.
    idle_first
    ask xscreensaver-command -activate >"$WORK/activate.log" 2>&1 || true
    mode_run 1
    blanked_period 12 saver_blanked
    check "blanked, with the demo drawing and the X idle time growing" stays_blanked 12
    check "no inhibit of the screen saver" no_inhibit
    # The next run of the one mode: xscreensaver ends this one with SIGTERM
    # and says how it ended.
    check "SIGTERM ends the mode by the signal" ends_by_term
    saver_command -deactivate
    ;;
mate)
    only_as_root
    start_x 24 800x600
    start_mate
    idle_first
    ask mate-screensaver-command --activate >"$WORK/activate.log" 2>&1 || true
    mate_run
    # mate-screensaver gives a mode an environment of its own, without the
    # caller's LD_LIBRARY_PATH: there the demo loads the system's SDL 1.2.
    maps=$(cat "/proc/$MODE_PID/maps")
    if [[ $maps == *libSDL2-2.0* ]]; then
        echo "the demo runs on the layer over SDL2"
    else
        echo "the demo runs on classic SDL 1.2"
    fi
    blanked_period 12 mate_blanked
    check "blanked, with the demo drawing and the X idle time growing" stays_blanked 12
    ;;
inhibit)
    # No screen saver but the session bus's stand-in, which records who
    # inhibits it.
    stand_in screensaver "$DBUS_SESSION_BUS_ADDRESS"
    start_x 24 1024x768
    start_demo
    wait_window
    if [ "$RUNTIME" = compat ]; then
        poll 10 inhibited || fail "no inhibit on the session bus within 10 s"
        echo "inhibited: $INHIBIT"
        [ "$INHIBIT" = "Vellarno Showing the swarms" ] ||
            fail "the inhibit is not in the demo's name: $INHIBIT"
        press_key
        wait_end 0
        poll 5 released || fail "inhibit $COOKIE still held 5 s after the demo ended"
        grep -xE "(UnInhibit|Gone) $COOKIE" "$WORK/screensaver.log"
    else
        # Classic SDL inhibits nothing on the bus: it resets the X server's
        # idle time every few seconds while its video runs.
        idle_reset() { [ "$(x_idle)" -lt 1000 ]; }
        sleep 1.5
        poll 10 idle_reset || fail "the X idle time was not reset within 10 s: $(x_idle) ms"
        ! inhibited || fail "an inhibit on the session bus: $INHIBIT"
        press_key
        wait_end 0
    fi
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
