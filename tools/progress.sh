# progress.sh - sourced by the tools whose steps can run for minutes
# without a word of their own (tools/windows, tools/check, tools/arm64,
# bench/run): a heartbeat while such a step runs.
#
#   progress [--quiet-while FILE] [--note FUNCTION] LABEL COMMAND...
#
# runs COMMAND (a program or a shell function) and returns its status.
# While it runs, every 10 s it says "   ... LABEL: N s" on the standard
# error that the script had when it sourced this file, whatever COMMAND's
# own output is sent to. With --quiet-while, only when FILE (COMMAND's log,
# shown as it goes) has not grown in those 10 s; with --note, the line ends
# with what FUNCTION prints (what is running at that moment).
#
# COMMAND runs in the foreground of the calling shell, as it would without
# the heartbeat: a function sets what it sets, Ctrl-C reaches a program as
# from a shell, and a signal to the script ends it as it would. The
# heartbeat is a background loop that ends with COMMAND, or within a second
# of the script that started it.

exec {PROGRESS_FD}>&2

progress() {
    local quiet= note= label ticker status=0 me
    while [ $# -gt 0 ]; do
        case $1 in
            --quiet-while) quiet=$2; shift 2 ;;
            --note) note=$2; shift 2 ;;
            *) break ;;
        esac
    done
    label=$1
    shift
    # (Expanded here: in the background command it would be its own PID.)
    me=$BASHPID
    progress_ticker "$me" "$label" "$quiet" "$note" &
    ticker=$!
    "$@" || status=$?
    kill "$ticker" 2>/dev/null || true
    wait "$ticker" 2>/dev/null || true
    return "$status"
}

# progress_ticker PARENT LABEL FILE NOTE: a tick a second while PARENT,
# the shell that started it, lives (is still its parent: a PID can be
# taken again); the line once 10 s have passed without one, or without
# FILE growing.
progress_ticker() {
    local parent=$1 label=$2 quiet=$3 note=$4 waited=0 silent=0 size last= tick= line
    trap 'kill $tick 2>/dev/null; exit 0' TERM
    [ -z "$quiet" ] || last=$(stat -c %s "$quiet" 2>/dev/null || echo 0)
    while { read -r line </proc/$BASHPID/stat; } 2>/dev/null && line=${line##*) } &&
        [ "$(set -- $line; echo "$2")" = "$parent" ]; do
        # In the background, so that the TERM that ends the heartbeat
        # ends it at once.
        sleep 1 &
        tick=$!
        wait "$tick" || true
        waited=$((waited + 1)) silent=$((silent + 1))
        if [ -n "$quiet" ]; then
            size=$(stat -c %s "$quiet" 2>/dev/null || echo 0)
            [ "$size" = "$last" ] || silent=0 last=$size
        fi
        [ "$silent" -ge 10 ] || continue
        silent=0
        echo "   ... $label: $waited s${note:+, $($note)}" >&"$PROGRESS_FD"
    done
}
