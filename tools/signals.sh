# signals.sh - sourced by the tools that start long work (tools/check,
# tools/release, tools/arm64, tools/debroot): whatever a tool starts ends
# with it, from a terminal too.
#
#   at_exit COMMAND...    runs COMMAND (shell code, or a command and its
#                         arguments) when the tool exits, however it ends;
#                         last registered first (tests/lib/cleanups.sh)
#   in_session CMD...     runs CMD in a session of its own and returns its
#                         status
#   session_processes SID the live processes of session SID
#   children_of PID       the processes whose parent is PID
#   lock_folder DIR WHAT  holds DIR.lock while the tool works on DIR
#
# Sourced with --functions-only it only defines these.
#
# CMD runs without the terminal: its standard input is /dev/null and its
# session has no controlling terminal, so nothing in it can stop on the
# terminal (a process that touches the terminal from a background process
# group is stopped there, as apt is when it sets up its pty under
# `timeout`). Ctrl-C and a hang-up reach the tool alone. On those and on
# SIGTERM the tool sends SIGTERM to every process of the session, gives
# them SIGNALS_GRACE seconds (default 60) to end, kills what is left, runs
# its exit commands, says that it was interrupted and exits with status
# 128 + the signal's number. A tool killed outright takes the session's
# first process with it (SIGTERM, through setpriv --pdeathsig).
#
# INTERRUPTED holds the signal's name (INT, TERM, HUP) once one came.

SIGNALS_TOOL=${SIGNALS_TOOL:-${0##*/}}
SIGNALS_GRACE=${SIGNALS_GRACE:-60}
SIGNALS_SESSION=
INTERRUPTED=
source "$(dirname "${BASH_SOURCE[0]}")/../tests/lib/cleanups.sh"

# A second signal while the tool ends is noted, not obeyed: the cleanup is
# what ends everything.
signals_note() {
    trap 'INTERRUPTED=${INTERRUPTED:-INT}' INT
    trap 'INTERRUPTED=${INTERRUPTED:-TERM}' TERM
    trap 'INTERRUPTED=${INTERRUPTED:-HUP}' HUP
}

signals_exit() {
    local status=$?
    set +eu
    trap - EXIT
    signals_note
    [ -z "$SIGNALS_SESSION" ] || end_session
    run_cleanups
    [ -z "$INTERRUPTED" ] || echo "$SIGNALS_TOOL: interrupted by SIG$INTERRUPTED; everything it started has ended" >&2
    exit "$status"
}

signals_caught() {
    signals_note
    INTERRUPTED=$1
    echo "$SIGNALS_TOOL: interrupted by SIG$1, ending what it started" >&2
    exit "$2"
}

# Sourced with --functions-only (by the tests of the tools, whose harness
# owns the traps), it defines the functions and sets no trap.
if [ "${1:-}" != --functions-only ]; then
    trap signals_exit EXIT
    trap 'signals_caught INT 130' INT
    trap 'signals_caught TERM 143' TERM
    trap 'signals_caught HUP 129' HUP
fi

# The fields of /proc/PID/stat after the command's name, which may hold
# spaces: state ppid pgrp session ...
session_processes() {
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${line##*) }"
        if [ "${fields[3]}" = "$1" ] && [ "${fields[0]}" != Z ]; then
            stat=${stat%/stat}
            echo "${stat#/proc/}"
        fi
    done
}
children_of() {
    local stat line fields
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${line##*) }"
        if [ "${fields[1]}" = "$1" ]; then
            stat=${stat%/stat}
            echo "${stat#/proc/}"
        fi
    done
}

in_session() {
    local status=0
    # A child of a script starts with SIGINT and SIGQUIT ignored (no job
    # control); what runs in the session gets them back, so that its own
    # programs (and the tests' programs) see Ctrl-C as they would from a
    # shell.
    env --default-signal=INT,QUIT setpriv --pdeathsig TERM setsid "$@" </dev/null &
    # A child of a script is no process group leader, so setsid makes the
    # session without forking: its id is the child's.
    SIGNALS_SESSION=$!
    wait "$SIGNALS_SESSION" || status=$?
    # Whatever the first process left running in its session ends too.
    end_session
    return "$status"
}

# end_session: SIGTERM to every process of the running session, SIGKILL to
# what is left after SIGNALS_GRACE seconds.
end_session() {
    local sid=$SIGNALS_SESSION pids deadline
    pids=$(session_processes "$sid")
    if [ -n "$pids" ]; then
        # shellcheck disable=SC2086 # one word per process
        kill -TERM $pids 2>/dev/null || true
        deadline=$((SECONDS + SIGNALS_GRACE))
        while [ -n "$(session_processes "$sid")" ] && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.2
        done
        pids=$(session_processes "$sid")
        if [ -n "$pids" ]; then
            echo "$SIGNALS_TOOL: killing what did not end within $SIGNALS_GRACE s of SIGTERM: $pids" >&2
            # shellcheck disable=SC2086
            kill -KILL $pids 2>/dev/null || true
        fi
    fi
    wait "$sid" 2>/dev/null || true
    SIGNALS_SESSION=
}

# lock_folder DIR WHAT: holds DIR.lock while this tool works on DIR (a
# build folder, a root), for as long as it or anything it started runs:
# they inherit the lock's descriptor. WHAT, with this process's PID, is
# written in the lock for the next one to read. A run on a folder that
# another run holds fails at once (status 1) and names that run's process.
# The folders held are in VELLARNO_LOCKED, so that a tool this one starts
# on the same folder (tools/check's stage running tools/windows) goes on
# under its parent's lock.
lock_folder() {
    local dir lock fd holder pid holders
    dir=$(realpath -m -- "$1")
    case ":${VELLARNO_LOCKED:-}:" in *":$dir:"*) return 0 ;; esac
    lock=$dir.lock
    mkdir -p "$(dirname "$lock")"
    exec {fd}>>"$lock"
    if ! flock -n "$fd"; then
        exec {fd}>&-
        holder=$(cat "$lock" 2>/dev/null) || true
        pid=${holder%% *}
        if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
            echo "$SIGNALS_TOOL: $dir is in use by process $pid (${holder#* }); wait for it to end or end it, then try again" >&2
        else
            # The process that wrote the lock has gone; what holds it now is
            # what it left running.
            holders=$(lslocks -n -r -o PID,INODE 2>/dev/null |
                awk -v inode="$(stat -c %i "$lock")" '$2 == inode { print $1 }' | sort -u | tr '\n' ' ') || true
            echo "$SIGNALS_TOOL: $dir is in use by process ${holders:-unknown} (started as ${holder:-unknown}); wait for it to end or end it, then try again" >&2
        fi
        return 1
    fi
    printf '%s %s\n' "$$" "$2" >"$lock"
    export VELLARNO_LOCKED=${VELLARNO_LOCKED:+$VELLARNO_LOCKED:}$dir
}
