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
# 128 + the signal's number. The session's first process is a guard
# (session_guard) that runs CMD and, on SIGTERM, ends every other process
# of the session the same way; a tool killed outright (SIGKILL) sends it
# that SIGTERM as it dies (setpriv --pdeathsig), so nothing it started runs
# on without it, holding its build folder's lock.
#
# INTERRUPTED holds the signal's name (INT, TERM, HUP) once one came;
# SIGNALS_STATUS the tool's exit status, for the exit commands.
#
# Run through sudo (as root, with SUDO_UID and SUDO_GID naming the user),
# the tool gives back to that user, as it exits, what it made in the
# checkout as root (give_back_tree): the build folders, their locks, dist/
# and git's index, never a Debian root inside them.

SIGNALS_TOOL=${SIGNALS_TOOL:-${0##*/}}
SIGNALS_GRACE=${SIGNALS_GRACE:-60}
SIGNALS_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SIGNALS_SESSION=
INTERRUPTED=
SIGNALS_STATUS=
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
    SIGNALS_STATUS=$status
    set +eu
    trap - EXIT
    signals_note
    [ -z "$SIGNALS_SESSION" ] || end_session
    run_cleanups
    give_back_tree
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
# owns the traps), it defines the functions and sets no trap; run as a
# script with --guard, it is the guard of a session (session_guard).
SIGNALS_GUARD=
[ "${BASH_SOURCE[0]}" != "$0" ] || [ "${1:-}" != --guard ] || SIGNALS_GUARD=yes
# The first tool of a run through sudo gives the tree back (give_back_tree).
[ -n "$SIGNALS_GUARD" ] || [ -n "${VELLARNO_GIVES_BACK:-}" ] || export VELLARNO_GIVES_BACK=$$
if [ "${1:-}" != --functions-only ] && [ -z "$SIGNALS_GUARD" ]; then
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
    # The guard, the session's first process, is told of the tool's end
    # (--pdeathsig) however the tool ends, SIGKILL included.
    setpriv --pdeathsig TERM setsid bash "$SIGNALS_HERE/signals.sh" --guard "$SIGNALS_TOOL" "${SIGNALS_TOOL_TMP:-}" "$@" </dev/null &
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
    end_processes "$SIGNALS_SESSION"
    wait "$SIGNALS_SESSION" 2>/dev/null || true
    SIGNALS_SESSION=
}
# end_processes SID [BUT]: SIGTERM to every process of session SID and
# every process below its first one (session_scan) but the process BUT,
# then SIGKILL to what is left of them after SIGNALS_GRACE seconds. The
# processes are read without a process of their own, so that the guard,
# inside the session, does not count what it runs to look.
end_processes() {
    local sid=$1 but=${2:-0} deadline
    session_scan "$sid" "$but"
    [ ${#SCANNED[@]} -gt 0 ] || return 0
    kill -TERM "${SCANNED[@]}" 2>/dev/null || true
    deadline=$((SECONDS + SIGNALS_GRACE))
    while session_scan "$sid" "$but" && [ ${#SCANNED[@]} -gt 0 ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
    done
    session_scan "$sid" "$but"
    if [ ${#SCANNED[@]} -gt 0 ]; then
        echo "$SIGNALS_TOOL: killing what did not end within $SIGNALS_GRACE s of SIGTERM: ${SCANNED[*]}" >&2
        kill -KILL "${SCANNED[@]}" 2>/dev/null || true
    fi
}
# session_scan SID BUT: SCANNED, the live processes of session SID and
# those below its first process (PID SID), but BUT. A process below that
# made a session of its own (a test running a tool under setsid) is still
# the run's, and holds what the run holds (its build folder's lock).
session_scan() {
    local stat line fields pid queue child
    local -A children=() taken=()
    SCANNED=()
    queue=("$1")
    for stat in /proc/[0-9]*/stat; do
        { read -r line <"$stat"; } 2>/dev/null || continue
        read -r -a fields <<<"${line##*) }"
        [ "${fields[0]}" != Z ] || continue
        pid=${stat#/proc/} pid=${pid%/stat}
        children[${fields[1]}]+=" $pid"
        [ "${fields[3]}" != "$1" ] || queue+=("$pid")
    done
    while [ ${#queue[@]} -gt 0 ]; do
        pid=${queue[0]}
        queue=("${queue[@]:1}")
        [ -z "${taken[$pid]:-}" ] || continue
        taken[$pid]=1
        # The first process itself, where it has gone, is no process.
        [ -d "/proc/$pid" ] || continue
        [ "$pid" = "$2" ] || SCANNED+=("$pid")
        for child in ${children[$pid]:-}; do
            queue+=("$child")
        done
    done
}

# session_guard CMD...: the first process of in_session's session (run as
# `bash signals.sh --guard TOOL TMP CMD...`, TOOL the name it speaks
# under, TMP the tool's SIGNALS_TOOL_TMP or nothing).
# It runs CMD and exits with its status.
# On SIGTERM, from the tool or from the tool's death, it ends every other
# process of the session (end_processes) and exits 143: the processes
# below CMD die with it even while CMD, a shell, waits on a foreground
# command and so would act on its own SIGTERM only once that command ends.
session_guard() {
    local child status=0
    trap 'end_processes $$ $$; guard_tidy; exit 143' TERM
    # A child of a script starts with SIGINT and SIGQUIT ignored (no job
    # control); what runs in the session gets them back, so that its own
    # programs (and the tests' programs) see Ctrl-C as they would from a
    # shell.
    env --default-signal=INT,QUIT "$@" &
    child=$!
    wait "$child" || status=$?
    exit "$status"
}

# guard_tidy: where the tool that started the guard has died (the guard's
# parent is another now), what the tool would have removed as it exited,
# its SIGNALS_TOOL_TMP (a folder of its own, which the tool sets, not
# exported, before in_session), goes.
guard_tidy() {
    local line fields
    [ -n "${SIGNALS_TOOL_TMP:-}" ] && [ -d "$SIGNALS_TOOL_TMP" ] || return 0
    { read -r line </proc/$$/stat; } 2>/dev/null || return 0
    read -r -a fields <<<"${line##*) }"
    [ "${fields[1]}" = "$PPID" ] || rm -rf -- "$SIGNALS_TOOL_TMP"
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
    # A lock that cannot be opened (a read-only checkout, a folder or a
    # lock another user made, as root through sudo) is said as it is.
    if ! mkdir -p "$(dirname "$lock")" 2>/dev/null || ! { exec {fd}>>"$lock"; } 2>/dev/null; then
        lock_refused "$lock"
        return 1
    fi
    if ! flock -n "$fd"; then
        exec {fd}>&-
        holder=$(cat "$lock" 2>/dev/null) || true
        pid=${holder%% *}
        if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
            echo "$SIGNALS_TOOL: $dir is in use by process $pid (${holder#* }); wait for it to end or end it, then try again"
        else
            # The process that wrote the lock has gone; what holds it now is
            # what it left running.
            holders=$(lslocks -n -r -o PID,INODE 2>/dev/null |
                awk -v inode="$(stat -c %i "$lock")" '$2 == inode { print $1 }' | sort -u | tr '\n' ' ') || true
            echo "$SIGNALS_TOOL: $dir is in use by process ${holders:-unknown} (started as ${holder:-unknown}); wait for it to end or end it, then try again"
        fi | signals_problem
        return 1
    fi
    printf '%s %s\n' "$$" "$2" >"$lock"
    export VELLARNO_LOCKED=${VELLARNO_LOCKED:+$VELLARNO_LOCKED:}$dir
}

# lock_refused LOCK: why LOCK cannot be opened for writing, in one line:
# a read-only file system, or a file or folder of another user's.
lock_refused() {
    local lock=$1 path opts
    path=$lock
    while [ ! -e "$path" ] && [ "$path" != / ]; do path=$(dirname "$path"); done
    opts=$(findmnt -n -o OPTIONS -T "$path" 2>/dev/null) || opts=
    if [[ ,$opts, == *,ro,* ]]; then
        echo "$SIGNALS_TOOL: cannot write $lock: $path is on a read-only file system, and the tools build inside the checkout; copy it to a folder you can write"
    else
        echo "$SIGNALS_TOOL: cannot write $lock: $path belongs to $(stat -c %U "$path" 2>/dev/null || echo another user), and this runs as $(id -un); give it back (chown -R $(id -un): $path) or remove it, then try again"
    fi | signals_problem
}

# signals_problem: a line on the standard error that says why the tool
# fails, kept for tools/check's summary too (VELLARNO_PROBLEMS names the
# running stage's list of problems).
signals_problem() {
    local line
    while IFS= read -r line; do
        echo "$line" >&2
        [ -z "${VELLARNO_PROBLEMS:-}" ] || printf '%s\n' "${line#"$SIGNALS_TOOL: "}" >>"$VELLARNO_PROBLEMS" 2>/dev/null || true
    done
}

# give_back_tree: run through sudo, what this tool made in the checkout
# goes back to the user who ran sudo (SUDO_UID, SUDO_GID): the build
# folders (build, build-*), the locks beside them, dist/ and git's index.
# That is what root made, and what the users it ran made or left there:
# apt's download user (_apt) its caches' partial/ folders, nobody the
# release's second clone, npm as root the owners its packages' archives
# name. A Debian root made there (tools/debroot marks one with
# /etc/debroot) stays as it is: it is a system's tree.
give_back_tree() {
    local top index roots prune=() root uid=${SUDO_UID:-} gid=${SUDO_GID:-}
    [ "$(id -u)" -eq 0 ] && [[ $uid =~ ^[1-9][0-9]*$ ]] && [[ $gid =~ ^[0-9]+$ ]] || return 0
    # The first tool of the run does it, once, for everything below it (a
    # stage, its tools, their tests).
    [ "${VELLARNO_GIVES_BACK:-$$}" = "$$" ] || return 0
    top=$(cd "$SIGNALS_HERE/.." && pwd)
    # Only in a checkout the user owns: a tree of root's stays root's.
    [ "$(stat -c %u "$top")" = "$uid" ] || return 0
    (
        cd "$top" || exit 0
        shopt -s nullglob
        # git's index, also where .git is a file (a worktree's, kept in
        # the main checkout's .git).
        index=$(git -c safe.directory="$top" rev-parse --git-path index 2>/dev/null) || index=.git/index
        roots=$(find build build-* -xdev -path '*/etc/debroot' -type f 2>/dev/null) || true
        while IFS= read -r root; do
            [ -z "$root" ] || prune+=(-path "${root%/etc/debroot}" -prune -o)
        done <<<"$roots"
        find build build-* dist "$index" ./*.lock -xdev "${prune[@]}" ! -uid "$uid" -print0 2>/dev/null |
            xargs -0 -r chown -h "$uid:$gid" 2>/dev/null
    ) || true
}

if [ -n "$SIGNALS_GUARD" ]; then
    SIGNALS_TOOL=$2 SIGNALS_TOOL_TMP=$3
    shift 3
    session_guard "$@"
fi
