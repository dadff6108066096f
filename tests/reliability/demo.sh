# demo.sh - sourced by the reliability tests: runs the real program under a
# private Xvfb and ends it with a key press, every wait bounded.
#
#   start_demo PROGRAM [ARG...]   starts it (stdout and stderr to files in
#                                 $DEMO_DIR); the caller's environment,
#                                 LD_PRELOAD included, is passed on
#   wait_window [SECONDS]         until its window is there (default 20)
#   end_demo [SECONDS]            presses a key, waits for the exit (default
#                                 30) and sets DEMO_RC; a program that does
#                                 not end in time is killed and fails
#   fail MESSAGE                  prints MESSAGE and the program's output
#
# The caller starts the X server first (tests/xvfb.sh).

DEMO_DIR=$(mktemp -d)
DEMO_PID=
trap 'demo_cleanup' EXIT

demo_cleanup() {
    if [ -n "$DEMO_PID" ] && kill -0 "$DEMO_PID" 2>/dev/null; then
        kill -9 "$DEMO_PID" 2>/dev/null
        wait "$DEMO_PID" 2>/dev/null
    fi
    [ -n "${KEEP_DEMO_DIR:-}" ] || rm -rf "$DEMO_DIR"
    declare -F stop_xvfb >/dev/null && stop_xvfb
}

start_demo() {
    "$@" >"$DEMO_DIR/stdout" 2>"$DEMO_DIR/stderr" &
    DEMO_PID=$!
}

demo_window() {
    xdotool search --name '^           Vellarno$' 2>/dev/null | awk 'NR == 1'
}

wait_window() {
    local limit=$((${1:-20} * 10)) i
    for ((i = 0; i < limit; i++)); do
        [ -n "$(demo_window)" ] && return 0
        kill -0 "$DEMO_PID" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.1
    done
    fail "no window after ${1:-20} s"
}

end_demo() {
    local limit=$((${1:-30} * 10)) i window
    window=$(demo_window)
    [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
    xdotool key space
    for ((i = 0; i < limit; i++)); do
        kill -0 "$DEMO_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$DEMO_PID" 2>/dev/null; then
        kill -9 "$DEMO_PID"
        wait "$DEMO_PID" 2>/dev/null
        DEMO_PID=
        fail "the program did not end within ${1:-30} s of the key press"
    fi
    DEMO_RC=0
    wait "$DEMO_PID" || DEMO_RC=$?
    DEMO_PID=
}

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$DEMO_DIR/stdout" ]; then
        echo "--- stdout" >&2
        head -c 4000 "$DEMO_DIR/stdout" >&2
    fi
    if [ -s "$DEMO_DIR/stderr" ]; then
        echo "--- stderr" >&2
        head -c 20000 "$DEMO_DIR/stderr" >&2
    fi
    exit 1
}
