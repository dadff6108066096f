#!/bin/bash
# no_display.sh PROGRAM XPROBE SDL_RUNTIME CASE - the demo started with no X
# display, in a terminal (a private tmux server), as from a text console or
# an ssh session without X forwarding. What the terminal shows once the
# program has ended is compared line by line.
#   fallback  SDL picks a driver itself. Classic SDL falls back to its
#             text-mode driver, which holds the terminal while it runs and
#             has an 8-bit screen; the layer over SDL2 falls back to a
#             driver that draws into memory only. Either way the run ends
#             with status 1 and the message stays readable.
#   by_name   SDL_VIDEODRIVER=dummy: a driver asked for by name is used as
#             it always was. Classic SDL's has an 8-bit screen; on the layer
#             over SDL2 the demo runs (ended by a timeout after 3 s).
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE SDL_RUNTIME off the arguments
case=$1

# The pane's lines are compared without their trailing blanks.
sdl_error=$(sed 's/ *$//' <<<"$SDL_ERROR_LINE")
driver=
case $case/$RUNTIME in
fallback/classic) expected=("$BAD_FORMAT_LINE" "ended 1") ;;
fallback/compat) expected=("$sdl_error" "ended 1") ;;
by_name/classic) driver=dummy expected=("$BAD_FORMAT_LINE" "ended 1") ;;
by_name/compat) driver=dummy expected=("ended 124") ;;
*) fail "unknown case $case" ;;
esac

sock=$WORK/tmux
term() {
    tmux -S "$sock" -f /dev/null "$@"
}
at_exit 'term kill-server 2>/dev/null' 

# The pane runs the demo, then says how it ended and idles until the test
# has read the screen. What SDL itself writes to stderr (SDL 2 complains
# about a missing XDG_RUNTIME_DIR) goes to a file: the terminal shows the
# program's own output only.
term new-session -d -x 100 -y 30 -e "PROG=$PROG" -e "DRIVER=$driver" -e "ERR=$WORK/stderr" \
    -e "LIMIT=$(scaled 3)" \
    'unset DISPLAY; ${DRIVER:+export SDL_VIDEODRIVER=$DRIVER}
     timeout --foreground "$LIMIT" "$PROG" 2>"$ERR"; echo "ended $?"; exec sleep 60' ||
    fail "tmux did not start"

screen_lines() {
    # Lines are compared without the blanks that pad them to the pane's
    # width, which the layer's message carries in some of its releases;
    # empty lines are left out.
    term capture-pane -p -N | awk '{ sub(/[ \t]+$/, "") } length($0) { print }'
}
ended() {
    [[ $(screen_lines) == *"ended "* ]]
}
poll 20 ended || fail "the run did not end within 20 s; the terminal shows:"$'\n'"$(screen_lines)"

mapfile -t shown < <(screen_lines)
want=$(printf '[%s]\n' "${expected[@]}")
got=$(printf '[%s]\n' "${shown[@]}")
[ "$got" = "$want" ] || fail "the terminal shows"$'\n'"$got"$'\n'"expected"$'\n'"$want"
echo PASS
