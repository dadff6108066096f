#!/bin/bash
# server_lost_at_start.sh PROGRAM XPROBE SDL_RUNTIME LOSE_LIB SIGNAL CALL MODE -
# the X server lost inside one call of the demo's start-up, from SDL_Init
# to its first frame (LOSE_LIB, tests/x11/lose_server.c, preloaded, takes
# it away as CALL starts).
#   SIGNAL  KILL: the server goes away. The run ends at once with status 1,
#           as it does when the server goes while the demo runs, and never
#           hangs in SDL's shut-down or crashes over the dead connection.
#           STOP: the server stops answering, its connections open. The
#           start-up's bound (10 s from its start) ends the run with
#           "SDL error.     " and status 1; once the server answers again,
#           no window of the demo is left on it.
#           CRASH: the server goes away and the call then crashes (a
#           write through a null pointer), as Mesa's GLX can on the layer
#           when its server has gone: the run ends with status 1 all the
#           same. CRASH_TAKEN: the same, with the gone server's abstract
#           socket taken by another listener first, as a server started
#           with another /tmp (a chroot's) may take it: status 1 still.
#           LIVE_CRASH: the call crashes while the server stays: the crash
#           is not hidden (status neither 0 nor 1).
#   CALL    SDL_Init, SDL_GetVideoInfo, SDL_SetVideoMode, SDL_WM_SetCaption,
#           SDL_ShowCursor, SDL_Flip (the first frame's)
#   MODE    window, or full_screen (an argument; under a window manager on
#           the layer, through which it takes the full screen)
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
lib=$1 signal=$2 call=$3 mode=$4

args=()
case $mode in
window) ;;
full_screen) args=(word) ;;
*) fail "unknown mode $mode" ;;
esac
crash=0 take=0
case $signal in
KILL | STOP) ;;
CRASH) signal=KILL crash=1 ;;
CRASH_TAKEN) signal=KILL crash=1 take=1 ;;
LIVE_CRASH) signal=NONE crash=1 ;;
*) fail "unknown signal $signal" ;;
esac
ulimit -c 0 # a crash leaves no core file behind

start_x 24 1024x768
if [ "$RUNTIME" = compat ] && [ "$mode" = full_screen ]; then start_window_manager; fi
# A stopped server holds every client that waits on it, the window
# manager's end among the cleanups too: it answers again first.
at_exit 'kill -CONT "$XVFB_PID" 2>/dev/null || true'

# The probe would go with the server, or wait on it.
XPROBE=
PRELOAD=$lib
LAUNCHER=(env LOSE_SERVER_CALL="$call" LOSE_SERVER_PID="$XVFB_PID" LOSE_SERVER_SIGNAL="$signal"
    LOSE_SERVER_CRASH="$crash" LOSE_SERVER_TAKE="$take")
# The start-up's 10 s, and the time it takes to start up to the call.
END_LIMIT=20
start_demo "${args[@]}"

if [ "$signal" = NONE ]; then
    not_running() { ! running; }
    poll "$END_LIMIT" not_running || fail "the demo did not end within $END_LIMIT s"
    status=0
    wait "$DEMO_PID" || status=$?
    DEMO_PID=
    [ "$status" -ne 0 ] && [ "$status" -ne 1 ] && [ "$status" -ne 124 ] ||
        fail "exit status $status: the crash was hidden"
    echo "crashed with status $status"
elif [ "$signal" = KILL ]; then
    # (What it prints depends on where the loss meets SDL: Xlib's word on
    # stderr, a start-up failure's line, or with no server at SDL_Init, on
    # classic SDL, its text-mode driver's "Bad pixel format".)
    LIST_WINDOWS=: wait_end 1 # no server, no window
else
    # The server answers again once the run is over, and then shows none
    # of its windows.
    LIST_WINDOWS=: wait_end 1
    kill -CONT "$XVFB_PID"
    poll 3 no_program_windows || fail "windows of the demo left on the screen: $(program_windows)"
    printf '%s\n' "SDL error.     " >"$WORK/expected"
    cmp -s "$WORK/stdout" "$WORK/expected" ||
        fail "stdout is $(od -c "$WORK/stdout"), expected \"SDL error.     \\n\""
fi
echo PASS
