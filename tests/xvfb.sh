# xvfb.sh - sourced by the window tests: a private X server per test.
#
#   start_xvfb DEPTH [WIDTHxHEIGHT]
#
# starts Xvfb on a free display (it picks the number itself), exports DISPLAY
# and stops the server when the test's shell exits. -noreset keeps the server
# from resetting whenever its last client leaves, which SDL 1.2's X11 driver
# (it connects twice in a row) would otherwise trip over.

start_xvfb() {
    local depth=$1 size=${2:-1024x768}
    XVFB_DIR=$(mktemp -d)
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x${depth}" \
        3>"$XVFB_DIR/display" 2>"$XVFB_DIR/log" &
    XVFB_PID=$!
    trap stop_xvfb EXIT
    local i
    for i in $(seq 200); do
        [ -s "$XVFB_DIR/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$XVFB_DIR/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$XVFB_DIR/log" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$XVFB_DIR/display")"
    export DISPLAY
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
    [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
    XVFB_DIR=
}
