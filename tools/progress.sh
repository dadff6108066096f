# progress.sh - sourced by the tools whose steps can run for minutes
# without a word of their own (tools/windows, tools/check, bench/run): a
# heartbeat while such a step runs.
#
#   progress [--quiet-while FILE] [--note FUNCTION] LABEL COMMAND...
#
# runs COMMAND (a program or a shell function) and returns its status.
# While it runs, every 10 s it says "   ... LABEL: N s" on the standard
# error that the script had when it sourced this file, whatever COMMAND's
# own output is sent to. With --quiet-while, only when FILE (COMMAND's log,
# shown as it goes) has not grown in those 10 s; with --note, the line ends
# with what FUNCTION prints (what is running at that moment).

exec {PROGRESS_FD}>&2

progress() {
    local quiet= note= label pid tick done status waited=0 silent=0 size last=
    while [ $# -gt 0 ]; do
        case $1 in
            --quiet-while) quiet=$2; shift 2 ;;
            --note) note=$2; shift 2 ;;
            *) break ;;
        esac
    done
    label=$1
    shift
    [ -z "$quiet" ] || last=$(stat -c %s "$quiet" 2>/dev/null || echo 0)
    "$@" &
    pid=$!
    # A tick a second; the line once 10 s have passed without one, or
    # without FILE growing.
    while :; do
        sleep 1 &
        tick=$!
        status=0
        wait -n -p done "$pid" "$tick" || status=$?
        if [ "$done" = "$pid" ]; then
            kill "$tick" 2>/dev/null || true
            wait "$tick" 2>/dev/null || true
            return "$status"
        fi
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
