# harness.sh - sourced by every shell test and by the tools that run the
# demo (tools/screenshot, tools/soak, bench/run): one strictness, one exit
# trap, a private X server, the demo started, found, driven and ended.
#
# Sourcing it sets `set -euo pipefail` and the EXIT trap; a script never
# sets a trap of its own but registers what must be undone with at_exit,
# and the trap runs those commands last-registered first, whatever ends
# the script (an error, fail, skip, a signal). WORK is the script's own
# folder, removed at the end; with VELLARNO_KEEP_WORK=1 a script that fails
# keeps it and says where it is.
#
# The environment is the same whoever runs the script: none of the caller's
# SDL_* settings (a script that wants one sets it after sourcing this), the
# C.UTF-8 locale, UTC, no display (start_x makes one), HOME and every XDG
# folder in WORK, and a private D-Bus session bus (private_bus makes
# another).
#
# Every time limit here, and every poll bound, is multiplied by
# VELLARNO_TIME_SCALE (a whole number, 1 by default; the build sets it
# higher for wine and emulated runs, and a slow machine sets it itself).
#
#   at_exit COMMAND...      runs COMMAND (one shell word list) at the exit
#   fail MESSAGE            FAIL: MESSAGE, with what the demo printed and
#                           the files listed in FAIL_SHOWS; exit 1
#   skip MESSAGE            SKIP: MESSAGE; exit 77, which the test's
#                           registration reports as skipped and tools/check
#                           counts as not passed
#   check NAME CMD...       one of many independent checks: runs CMD (a
#                           function of the script's, which may fail) in a
#                           subshell and prints "ok - NAME" or "not ok -
#                           NAME" with what it said; the script goes on, and
#                           at its end exits 1 naming the checks that
#                           failed. CMD starts nothing that at_exit must end
#                           and sets nothing later code reads.
#   poll SECONDS CMD...     CMD every 50 ms until it succeeds; status 1
#                           once SECONDS (scaled) have passed without
#   scaled SECONDS          SECONDS times VELLARNO_TIME_SCALE, for a timeout
#                           or a sleep of the script's own
#   preload_for PROG LIB... the LD_PRELOAD list for PROG (preload_path
#                           names a library whose path has a space)
#   sdl_runtime VERSION     classic or compat: the SDL 1.2 that the program
#                           VERSION (sdl_linked_version) is loaded with
#                           (tools/facts.sh, with the other shared facts)
#   start_x DEPTH [WxH]     a private Xvfb; exports DISPLAY
#   private_bus NAME TYPE   a private D-Bus bus (session or system) in
#                           WORK/NAME; sets BUS_ADDRESS
#
# The demo (one at a time), with its hooks, set before start_demo:
#   PROG                    the program
#   LAUNCHER=(CMD...)       what runs PROG (wine, valgrind); default none
#   PRELOAD=LIB             a library slipped under PROG (Linux only)
#   DEMO_CWD                the folder it starts in (default: the caller's)
#   XPROBE                  when set, the run is watched (see report_says)
#   RUN_LIMIT               seconds after which a hung run is killed (60)
#   WINDOW_LIMIT            seconds its window may take to appear (20)
#   END_LIMIT               seconds it may take to end once asked (10)
#                           (the three scaled where they are used)
#   PROGRAM_CLASS           the WM_CLASS of the program's windows; empty
#                           means every top-level window is the program's,
#                           as on a private server where nothing else runs
#   STILL_PICTURE           set: still_running also wants the picture to
#                           change (under wine a program that has left its
#                           loop keeps its window for a while)
#   LIST_WINDOWS            what lists the program's windows, one a line
#                           (program_windows: those on the X server)
#
#   start_demo [ARG...]     starts it; stdout and stderr in $WORK/stdout,
#                           $WORK/stderr
#   running                 whether it still runs
#   program_pid             the PID of PROG itself
#   program_threads         how many threads it has
#   wait_window             until its window is there; sets WIN
#   still_running WHAT      it goes on after WHAT
#   fail_ended WHAT         fails: "the demo ended WHAT", with how it ended
#                           (exit status, or signal and who sent it)
#   press_key               a key press over its window
#   wait_end STATUS         it ends with STATUS and leaves no window
#   end_by key|close|ignored  ends it that way (see below), status 0

set -euo pipefail

HARNESS_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- the exit trap and its cleanups ----------------------------------------

source "$HARNESS_LIB/cleanups.sh"
HARNESS_STATUS=0
harness_exit() {
    HARNESS_STATUS=$?
    set +e
    trap - EXIT
    checks_summary
    run_cleanups
    exit "$HARNESS_STATUS"
}
trap harness_exit EXIT
# A signal ends the script through the same trap.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- named checks -------------------------------------------------------------

# check NAME CMD...: as git's test_expect_success, a check whose failure
# does not stop the script. CMD runs in a subshell with errexit, so a
# failing command or fail ends the check and nothing else; what it prints
# is shown after its "ok"/"not ok" line, so the reason stands under the
# name. CHECKS_FAILED collects the names; the exit trap reports them and
# makes the script's status 1.
CHECKS_RUN=0
CHECKS_FAILED=()
check() {
    local name=$1 status errexit=
    shift
    [[ $- == *e* ]] && errexit=yes
    CHECKS_RUN=$((CHECKS_RUN + 1))
    set +e
    (
        # What a check registers would run at the subshell's exit, which
        # runs no cleanups: it would be lost.
        at_exit() { fail "the check registers '$*' with at_exit, which a check cannot do"; }
        # A command that fails outside fail says which it was.
        trap 'echo "FAIL: $BASH_COMMAND: status $?" >&2' ERR
        set -eE
        "$@"
    ) >"$WORK/check.log" 2>&1
    status=$?
    [ -z "$errexit" ] || set -e
    if [ "$status" -eq 0 ]; then
        echo "ok - $name"
    else
        echo "not ok - $name"
        CHECKS_FAILED+=("$name")
    fi
    sed 's/^/    /' "$WORK/check.log"
}
checks_summary() {
    [ "$CHECKS_RUN" -gt 0 ] || return 0
    if [ ${#CHECKS_FAILED[@]} -eq 0 ]; then
        echo "# all $CHECKS_RUN checks passed"
        return 0
    fi
    echo "FAIL: ${#CHECKS_FAILED[@]} of $CHECKS_RUN checks failed:" >&2
    printf '  %s\n' "${CHECKS_FAILED[@]}" >&2
    # A failed check fails the script, even one that then skipped.
    [ "$HARNESS_STATUS" -ne 0 ] && [ "$HARNESS_STATUS" -ne 77 ] || HARNESS_STATUS=1
}

# --- the environment, once -------------------------------------------------

# The time scale first: a wrong one would make every limit wrong.
TIME_SCALE=${VELLARNO_TIME_SCALE:-1}
[[ $TIME_SCALE =~ ^[1-9][0-9]*$ ]] || {
    echo "FAIL: VELLARNO_TIME_SCALE is '$TIME_SCALE', not a whole number from 1 up" >&2
    exit 1
}
# scaled SECONDS: SECONDS (which may have a fraction) times the time scale.
scaled() {
    awk -v seconds="$1" -v scale="$TIME_SCALE" 'BEGIN { printf "%.10g\n", seconds * scale }'
}

# Nothing of the caller's shell reaches the programs run here: no SDL_*
# setting (a driver, a renderer, a hint) chooses for them, the locale and
# the time zone are fixed, and they see no display of the caller's, X11 or
# Wayland, nor the desktop session's XDG settings.
for name in $(compgen -e SDL_ || true) $(compgen -e XDG_ || true); do
    unset "$name"
done
unset name DISPLAY WAYLAND_DISPLAY LANGUAGE
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# UTC0, the POSIX spelling of UTC, which needs no time zone data.
export TZ=UTC0

WORK=$(mktemp -d)
at_exit remove_work
# remove_work: WORK goes, but for a script that failed when
# VELLARNO_KEEP_WORK is set, which keeps it to be looked at. (Under
# tools/check, whose tests' TMPDIR must be empty at the end, the stage then
# fails for it too.)
remove_work() {
    [ -n "$WORK" ] && [ -d "$WORK" ] || return 0
    if [ -n "${VELLARNO_KEEP_WORK:-}" ] && [ "$HARNESS_STATUS" -ne 0 ] &&
        [ "$HARNESS_STATUS" -ne 77 ]; then
        echo "WORK kept: $WORK" >&2
        return 0
    fi
    rm -rf "$WORK"
}
# A home of its own, and every XDG folder in it: what the programs run here
# keep for the user (Mesa's shader cache, which the layer's OpenGL flips
# fill; settings read or written; a D-Bus address noted in ~/.dbus) goes in
# WORK, never in the home of whoever runs the tests.
export HOME=$WORK/home
export XDG_CACHE_HOME=$WORK/home/.cache XDG_CONFIG_HOME=$WORK/home/.config
export XDG_DATA_HOME=$WORK/home/.local/share XDG_STATE_HOME=$WORK/home/.local/state
export XDG_RUNTIME_DIR=$WORK/xdg-runtime
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"

FAIL_SHOWS=()
fail() {
    echo "FAIL: $*" >&2
    [ "$TIME_SCALE" -eq 1 ] || echo "(every time limit is $TIME_SCALE times the one named)" >&2
    local file
    for file in "$WORK/stdout" "$WORK/stderr" "${FAIL_SHOWS[@]}"; do
        if [ -s "$file" ]; then
            echo "--- ${file#"$WORK/"}" >&2
            head -c 20000 "$file" >&2
            echo >&2
        fi
    done
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

poll() {
    local deadline=$((${EPOCHREALTIME/./} + $1 * TIME_SCALE * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# private_bus NAME TYPE: a D-Bus bus of the script's own (TYPE session or
# system, as its configuration says), listening on a socket in WORK/NAME,
# with no services to activate and every name free to own and to call;
# sets BUS_ADDRESS to its address. Any user may connect (a script may run
# a program as another user; WORK is the script's alone). It ends at the
# exit.
private_bus() {
    local dir=$WORK/$1 pid
    mkdir "$dir"
    cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$2</type>
  <listen>unix:path=$dir/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
    # It writes its address, once it listens, into a pipe that this end
    # reads, at once or at its end of file if the daemon fails to start.
    mkfifo "$dir/address"
    dbus-daemon --nofork --nopidfile --config-file="$dir/bus.conf" --print-address=3 \
        3>"$dir/address" 2>"$dir/log" </dev/null &
    pid=$!
    at_exit "end_helper $pid"
    BUS_ADDRESS=
    read -r -t "$(scaled 10)" BUS_ADDRESS <"$dir/address" || true
    [ -n "$BUS_ADDRESS" ] || fail "the $1 bus said no address within 10 s: $(cat "$dir/log")"
}

# A session bus of its own, as every desktop session has: SDL 2 and GLib
# find it, and none reaches the caller's or starts another. (In a Debian
# root without dbus-daemon, as the release's throwaway roots are, the
# address names a socket where nothing listens: no bus, and none started.)
if command -v dbus-daemon >/dev/null; then
    private_bus session-bus session
    DBUS_SESSION_BUS_ADDRESS=$BUS_ADDRESS
else
    DBUS_SESSION_BUS_ADDRESS=unix:path=$WORK/no-session-bus
fi
export DBUS_SESSION_BUS_ADDRESS
# No system bus either, unless a script makes one (private_bus NAME system).
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus

# kill_tree PID: ends PID and every process below it (timeout, wine and
# valgrind start children of their own, some in process groups of their
# own), children first seen before the parent goes.
kill_tree() {
    local pid=$1 child
    kill -STOP "$pid" 2>/dev/null || return 0
    for child in $(pgrep -P "$pid" || true); do
        kill_tree "$child"
    done
    kill -KILL "$pid" 2>/dev/null || true
}

# --- preloads ---------------------------------------------------------------

# The given libraries, preceded by the AddressSanitizer runtime when PROG
# is built with it (the sanitizer refuses to start unless it comes first).
preload_for() {
    local prog=$1 list lib
    shift
    list=$(ldd "$prog" 2>/dev/null | awk '/libasan\.so/ && !found { print $3; found = 1 }' || true)
    for lib in "$@"; do
        lib=$(preload_path "$lib") || exit 1
        list="${list:+$list:}$lib"
    done
    printf '%s\n' "$list"
}
# preload_path LIB: a name of LIB that LD_PRELOAD can hold. The dynamic
# linker splits that list at spaces and colons, so a library whose path
# has one (a checkout in "My projects") is named by a link in WORK.
preload_path() {
    local lib=$1 link
    if [[ $lib != *[[:space:]:]* ]]; then
        printf '%s\n' "$lib"
        return
    fi
    link=$WORK/preload/$(printf '%s' "$lib" | cksum | tr ' ' -)-${lib##*/}
    link=${link//[[:space:]:]/_}
    [[ $WORK != *[[:space:]:]* ]] ||
        fail "LD_PRELOAD cannot name $lib: its path and the test's folder $WORK both hold a space or a colon (set TMPDIR to a folder without)"
    mkdir -p "$WORK/preload"
    ln -sfn "$lib" "$link"
    printf '%s\n' "$link"
}

# sdl_runtime, window_geometry and the other facts the tools share; and
# the program's own, as src/facts.h defines them: its caption, the lines it
# prints when start-up fails, its frame interval in milliseconds.
source "$HARNESS_LIB/../../tools/facts.sh"
CAPTION=$(program_fact CAPTION)
SDL_ERROR_LINE=$(program_fact SDL_ERROR_LINE)
BAD_FORMAT_LINE=$(program_fact BAD_FORMAT_LINE)
MODE_ERROR_LINE=$(program_fact MODE_ERROR_LINE)
FRAME_MS=$(program_fact FRAME_MS)

# --- the X server -----------------------------------------------------------

# start_x DEPTH [WxH]: Xvfb picks a free display itself (-displayfd);
# -noreset keeps it from resetting whenever its last client leaves, which
# SDL 1.2's X11 driver (it connects twice in a row) would trip over.
XVFB_PID=
start_x() {
    local depth=$1 size=${2:-1024x768}
    mkdir -p "$WORK/xvfb"
    rm -f "$WORK/xvfb/display" # a server started before said its own there
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x${depth}" \
        3>"$WORK/xvfb/display" 2>"$WORK/xvfb/log" &
    XVFB_PID=$!
    at_exit stop_x
    x_up() {
        [ -s "$WORK/xvfb/display" ] || {
            kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended at its start: $(cat "$WORK/xvfb/log")"
            return 1
        }
    }
    poll 30 x_up || fail "Xvfb did not say its display within 30 s: $(cat "$WORK/xvfb/log")"
    DISPLAY=":$(awk 'NR == 1' "$WORK/xvfb/display")"
    export DISPLAY
    unset SDL_VIDEODRIVER # the X11 driver, whatever the caller's environment says
}
stop_x() {
    [ -z "$XVFB_PID" ] || end_helper "$XVFB_PID"
    XVFB_PID=
}

# end_helper PID: ends a server this script started (Xvfb, the window
# manager) and reaps it.
end_helper() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# screen_size: "WxH" of the X server.
screen_size() {
    local info
    info=$(xdpyinfo) || fail "xdpyinfo"
    awk '/dimensions:/ && !found { print $2; found = 1 }' <<<"$info"
}

# top_windows: the ids of the root window's children.
top_windows() {
    local tree
    tree=$(xwininfo -root -children) || fail "xwininfo"
    awk '/^ +0x/ { print $1 }' <<<"$tree"
}

# covering_window: prints a viewable top-level window that covers the whole
# screen, as "ID OVERRIDE" (OVERRIDE is yes or no); status 1 if there is none.
covering_window() {
    local id info
    for id in $(top_windows); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        [[ $info == *'Map State: IsViewable'* ]] || continue
        if covers_screen "$id"; then
            echo "$id $(awk '/Override Redirect State:/ { print $4 }' <<<"$info")"
            return 0
        fi
    done
    return 1
}
# covers_screen ID: the window ID covers the whole screen; status 1 if it
# does not, or is gone.
covers_screen() {
    local geometry size x y w h
    geometry=$(window_geometry "$1" 2>/dev/null) || return 1
    read -r x y w h <<<"$geometry"
    size=$(screen_size)
    [ "$x" -le 0 ] && [ "$y" -le 0 ] && [ $((x + w)) -ge "${size%x*}" ] && [ $((y + h)) -ge "${size#*x}" ]
}

# --- the demo ---------------------------------------------------------------

LAUNCHER=()
PRELOAD=${PRELOAD:-}
DEMO_CWD=
XPROBE=${XPROBE:-}
RUN_LIMIT=60
WINDOW_LIMIT=20
END_LIMIT=10
PROGRAM_CLASS=
STILL_PICTURE=
LIST_WINDOWS=program_windows
DEMO_PID=
WIN=

start_demo() {
    [ -z "$DEMO_PID" ] || fail "start_demo: a run is going on already"
    local run=()
    [ -z "$XPROBE" ] || run=(env ${PROGRAM_CLASS:+XPROBE_CLASS=$PROGRAM_CLASS} "$XPROBE" watch "$WORK/report")
    run+=(timeout -k "$(scaled 5)" "$(scaled "$RUN_LIMIT")" "${LAUNCHER[@]}")
    # The preload reaches the program only, not the probe or the time limit.
    [ -z "$PRELOAD" ] || run+=(env LD_PRELOAD="$(preload_for "$PROG" "$PRELOAD")")
    rm -f "$WORK/report"
    (
        [ -z "$DEMO_CWD" ] || cd "$DEMO_CWD"
        exec "${run[@]}" "$PROG" "$@"
    ) >"$WORK/stdout" 2>"$WORK/stderr" &
    DEMO_PID=$!
    if [ ${#HARNESS_DEMO_AT_EXIT[@]} -eq 0 ]; then
        HARNESS_DEMO_AT_EXIT=(yes)
        at_exit stop_demo
    fi
}
HARNESS_DEMO_AT_EXIT=()

# Ends a run that a failing test left behind.
stop_demo() {
    [ -n "$DEMO_PID" ] || return 0
    kill_tree "$DEMO_PID"
    wait "$DEMO_PID" 2>/dev/null
    DEMO_PID=
}

running() {
    [ -n "$DEMO_PID" ] && kill -0 "$DEMO_PID" 2>/dev/null
}

# program_pid: the PID of PROG itself, found below the probe, the time
# limit and the launcher by its executable; status 1 while there is none.
program_pid() {
    local want pids pid
    want=$(readlink -f "$PROG")
    pids=$DEMO_PID
    while [ -n "$pids" ]; do
        for pid in $pids; do
            if [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$want" ]; then
                echo "$pid"
                return 0
            fi
        done
        pids=$(pgrep -d ' ' -P "${pids// /,}") || return 1
    done
    return 1
}

# program_threads: the number of threads of the running PROG.
program_threads() {
    local pid status
    pid=$(program_pid) || fail "the demo's process is not there"
    status=$(cat "/proc/$pid/status") || fail "the demo's process ended"
    awk '$1 == "Threads:" { print $2 }' <<<"$status"
}

# report_says WHAT: after the run, the count of WHAT that the probe saw:
# "mapped" top-level windows of the program, "fullscreen-requests" to the
# window manager.
report_says() {
    [ -s "$WORK/report" ] || fail "no report of the run"
    awk -v what="$1" '$1 == what { print $2 }' "$WORK/report"
}

# The id of the visible top-level window with the demo's exact caption.
caption_window() {
    local ids
    ids=$(xdotool search --onlyvisible --name "^${CAPTION}\$" 2>/dev/null) || return 0
    awk 'NR == 1' <<<"$ids"
}

# fail_ended WHAT: the run ended where it must not have: fails saying "the
# demo ended WHAT" and how (ended_how).
fail_ended() {
    ended_how
    fail "the demo ended $1: $ENDED_HOW"
}
# ended_how: reaps the run that has ended and sets ENDED_HOW to how: its
# exit status, or the signal that ended it, and who sent that where the
# harness can know: its own time limit (timeout's status 124, or SIGKILL
# 5 s later), the loss of the X server it started.
ended_how() {
    local got=0 sig
    wait "$DEMO_PID" 2>/dev/null || got=$?
    DEMO_PID=
    if [ "$got" -eq 124 ]; then
        ENDED_HOW="ended by the harness's time limit of $RUN_LIMIT s (SIGTERM from timeout, status 124)"
    elif [ "$got" -gt 128 ] && sig=$(kill -l "$((got - 128))" 2>/dev/null); then
        ENDED_HOW="killed by SIG$sig (status $got)"
        if [ "$sig" = KILL ]; then
            ENDED_HOW+=", from the harness's time limit if its run had lasted $RUN_LIMIT s, else from outside the test"
        else
            ENDED_HOW+=", sent from outside the harness, which sends it none before its time limit"
        fi
    else
        ENDED_HOW="exit status $got"
    fi
    if [ -n "$XVFB_PID" ] && ! kill -0 "$XVFB_PID" 2>/dev/null; then
        ENDED_HOW+="; its X server had ended (see xvfb/log)"
    fi
}

wait_window() {
    has_window() {
        running || fail_ended "before its window appeared"
        WIN=$(caption_window)
        [ -n "$WIN" ]
    }
    poll "$WINDOW_LIMIT" has_window || fail "no window with the caption appeared within $WINDOW_LIMIT s"
}

# still_running WHAT: the demo takes its events once a frame; give it a few
# frames to act on what was sent, then it must still be there.
still_running() {
    sleep "$(scaled 0.3)"
    running || fail_ended "after $1"
    [ -n "$STILL_PICTURE" ] || return 0
    shot "$WORK/still-a.png"
    sleep "$(scaled 0.2)"
    shot "$WORK/still-b.png"
    ! same_pixels "$WORK/still-a.png" "$WORK/still-b.png" || fail "the picture stopped changing after $1"
}

# press_key: the pointer goes over the window (the server's focus follows
# the pointer when no window manager runs) and a key is pressed.
press_key() {
    xdotool mousemove --window "$WIN" 400 300 key space || fail "xdotool key"
}

# wait_end STATUS: the run ends within END_LIMIT with STATUS, and none of
# its windows is left: its X connection is gone and with it its windows,
# which the server notices on its own time, so it is allowed a moment.
wait_end() {
    local want=$1 got=0
    not_running() { ! running; }
    poll "$END_LIMIT" not_running || fail "the demo did not end within $END_LIMIT s"
    wait "$DEMO_PID" || got=$?
    DEMO_PID=
    [ "$got" -ne 124 ] || fail "the demo was still running after $RUN_LIMIT s"
    if [ "$got" -ne "$want" ] && [ "$got" -gt 128 ] && kill -l "$((got - 128))" >/dev/null 2>&1; then
        fail "exit status $got (killed by SIG$(kill -l "$((got - 128))")), expected $want"
    fi
    [ "$got" -eq "$want" ] || fail "exit status $got, expected $want"
    poll 3 no_program_windows || fail "windows of the demo left on the screen: $("$LIST_WINDOWS")"
}

# program_windows: the top-level windows that are the program's: every one
# but the window manager's own, or those of class PROGRAM_CLASS.
program_windows() {
    local tree id
    if [ -z "$PROGRAM_CLASS" ]; then
        for id in $(top_windows); do
            [[ " $WM_WINDOWS " == *" $id "* ]] || echo "$id"
        done
        return
    fi
    # Anywhere in the tree: wine may parent a window of the program to one
    # of its own.
    tree=$(xwininfo -root -tree) || fail "xwininfo"
    awk -v class="(\"$PROGRAM_CLASS\"" 'index(tolower($0), tolower(class)) { print $1 }' <<<"$tree"
}
no_program_windows() {
    [ -z "$("$LIST_WINDOWS")" ]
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
        xdotool mousemove --window "$WIN" 400 300 || fail "xdotool mousemove"
        "$XPROBE" focus none || fail "xprobe focus"
        xdotool keydown a || fail "xdotool keydown"
        "$XPROBE" focus "$CAPTION" || fail "xprobe focus"
        xdotool keyup a || fail "xdotool keyup"
        still_running "a key release"

        xdotool mousemove --window "$WIN" 10 10 mousemove --window "$WIN" 790 590 \
            mousemove --window "$WIN" 400 300 || fail "xdotool mousemove"
        still_running "mouse motion"

        xdotool click 1 click 2 click 3 click 4 click 5 || fail "xdotool click"
        still_running "mouse clicks"

        press_key
        ;;
    *)
        fail "unknown case $1"
        ;;
    esac
    wait_end 0
}

# start_window_manager: a small window manager (jwm, as tests/lib/jwmrc
# sets it up) on the test's X server, before the demo starts, for what only
# a window manager grants (the full-screen state the layer over SDL2 and
# later wine ask it for). It takes the state that a window sets before it
# is mapped, as EWMH has it (one that writes its own state over it, as
# evilwm does, makes wine 10, which asks that way, sometimes take that for
# the window manager's answer and stay out of the full screen). Its own
# windows are not the program's.
WM_PID=
WM_WINDOWS=
start_window_manager() {
    jwm -f "$HARNESS_LIB/jwmrc" >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    at_exit stop_window_manager
    window_manager_ready() {
        kill -0 "$WM_PID" 2>/dev/null || return 1
        [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]
    }
    poll 5 window_manager_ready || fail "jwm did not start: $(cat "$WORK/wm.log")"
    WM_WINDOWS=$(top_windows | tr '\n' ' ')
}
stop_window_manager() {
    [ -z "$WM_PID" ] || end_helper "$WM_PID"
    WM_PID=
}

# --- how the window looks, on every platform ------------------------------

# window_size: "WxH" of $WIN (the client area).
window_size() {
    local geometry w h
    geometry=$(window_geometry "$WIN") || fail "xwininfo -id $WIN"
    read -r _ _ w h <<<"$geometry"
    echo "${w}x$h"
}

# check_caption_and_size: the window bears the exact caption and is 800 x 600.
check_caption_and_size() {
    local name size
    name=$(xprop -id "$WIN" WM_NAME) || fail "xprop WM_NAME"
    [ "$name" = "WM_NAME(STRING) = \"$CAPTION\"" ] || fail "caption: $name"
    size=$(window_size)
    [ "$size" = 800x600 ] || fail "the window is $size, expected 800x600"
}

# check_cursor_hidden [over-screen-only]: off the window the server's own
# cursor shows, which proves the probe sees a cursor at all; over the
# window it is gone. Off the window is the screen's last corner, outside a
# window run's 800 x 600; a full-screen run covers the whole screen, so
# there only the part over the window is checked.
check_cursor_hidden() {
    local size
    cursor_is() {
        [ "$("$XPROBE" cursor)" = "$1" ]
    }
    if [ "${1:-}" != over-screen-only ]; then
        size=$(screen_size)
        xdotool mousemove $((${size%x*} - 4)) $((${size#*x} - 3)) || fail "xdotool mousemove"
        poll 3 cursor_is shown || fail "no cursor over the bare screen"
    fi
    xdotool mousemove --window "$WIN" 400 300 || fail "xdotool mousemove"
    poll 3 cursor_is hidden || fail "the cursor shows over the window"
}

source "$HARNESS_LIB/colours.sh"
