#!/bin/bash
# command_line.sh PROGRAM PROBE CASE - the program only counts its
# arguments: whatever command line a user or a script produces, any argument
# asks for and gets a full screen (no argument: a window), and a key press
# ends the run with status 0 and nothing printed.
#
# The probe records the flags SDL_SetVideoMode was called with and those of
# the surface it granted.
source "$(dirname "$0")/../lib/harness.sh"
PROG=$1 probe=$2 case=$3

# The table: each case fills args.
args=()
case $case in
none) ;;                                             # no argument: a window
many) for i in $(seq 1000); do args+=("arg$i"); done ;; # 1000 arguments
long) args=("$(head -c 102400 /dev/zero | tr '\0' x)") ;; # one of 100 KB
empty) args=("") ;;                                  # an empty argument
not_text) args=($'\xff\xfe\x01' $'\x80') ;;          # bytes that are no text
*) fail "unknown case $case" ;;
esac

FULLSCREEN=$((0x80000000))
want=$FULLSCREEN
[ ${#args[@]} -eq 0 ] && want=0

start_x 24 1024x768
export SDL_PROBE_LOG=$WORK/probe.log
PRELOAD=$probe start_demo "${args[@]}"
wait_window
sleep 0.5
press_key
wait_end 0
[ ! -s "$WORK/stdout" ] || fail "the program printed something"
read -r _ width height bpp requested granted < <(grep '^mode ' "$SDL_PROBE_LOG")
[ -n "${granted:-}" ] || fail "no SDL_SetVideoMode recorded"
[ "$width x $height x $bpp" = "800 x 600 x 32" ] || fail "mode $width x $height x $bpp"
[ $((0x$requested & FULLSCREEN)) -eq $want ] || fail "requested flags $requested"
[ $((0x$granted & FULLSCREEN)) -eq $want ] || fail "granted flags $granted"
grep -q '^frame .* ok 1 1 1 -$' "$SDL_PROBE_LOG" || fail "no frame was shown"
echo "$case: ${#args[@]} argument(s), flags requested $requested, granted $granted"
