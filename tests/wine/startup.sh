#!/bin/bash
# startup.sh PROGRAM XPROBE CASE - the start-up failures under
# wine, each produced for real: the exit status is 1, as on Linux, no
# window is ever mapped, and the message line (with the CRLF that Windows'
# C runtime writes) lands where SDL's entry glue sends standard output:
#   driver     SDL_VIDEODRIVER names no driver: SDL_Init fails; the line is
#              in stdout.txt beside the program, no stderr.txt is left and
#              nothing reaches the console, whatever the program's folder
#              is named (FOLDERS below)
#   depth8     an 8-bit screen: neither 2 nor 4 bytes per pixel; the same
#   console    driver with SDL_STDIO_REDIRECT=0: the line reaches the console
#              and neither file is made
#   redirect1  driver with SDL_STDIO_REDIRECT=1: only 0 turns the files off
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments
case=$1

depth=24 redirect=
message=$SDL_ERROR_LINE
case $case in
driver) ;;
depth8) depth=8 message=$BAD_FORMAT_LINE ;;
console) redirect=0 ;;
redirect1) redirect=1 ;;
*) fail "unknown case $case" ;;
esac
driver=nonesuch
[ "$depth" = 8 ] && driver=

# The folders a user may unpack the program into: SDL's entry glue finds
# its own folder for stdout.txt, and a name with characters outside
# Windows' ANSI code page (which wine takes from the locale: 1252 for
# C.UTF-8) must not lose the line.
FOLDERS=(app "with space" "Ünï" "日本" "Ελλάδα")
[ "$case" = driver ] || FOLDERS=(app)

start_x "$depth" 1024x768
wine_prefix
if [ -n "$driver" ]; then export SDL_VIDEODRIVER=$driver; fi
if [ -n "$redirect" ]; then export SDL_STDIO_REDIRECT=$redirect; fi
printf '%s\r\n' "$message" >"$WORK/expected"

for folder in "${FOLDERS[@]}"; do
    app_copy "$folder"
    app=$(dirname "$PROG")
    start_demo
    wait_end 1

    if [ "$redirect" = 0 ]; then
        shown=$WORK/stdout
        [ ! -e "$app/stdout.txt" ] || fail "stdout.txt was made: $(od -c "$app/stdout.txt")"
    else
        shown=$app/stdout.txt
        [ -e "$shown" ] || fail "no stdout.txt beside the program in the folder $folder"
        [ ! -s "$WORK/stdout" ] || fail "the console got: $(od -c "$WORK/stdout")"
    fi
    cmp -s "$shown" "$WORK/expected" ||
        fail "in the folder $folder the line is $(od -c "$shown"), expected \"$message\\r\\n\""
    [ ! -e "$app/stderr.txt" ] || fail "stderr.txt left in the folder $folder: $(od -c "$app/stderr.txt")"
    [ -z "$(ls -A "$DEMO_CWD")" ] || fail "files left in the working folder: $(ls -A "$DEMO_CWD")"

    mapped=$(report_says mapped)
    [ "$mapped" = 0 ] || fail "$mapped window(s) of the program were mapped"
done
echo PASS
