#!/bin/bash
# installed_run.sh - run inside a fresh Debian root where the release's
# package has just been installed: the installed program, started as a
# user would (/usr/games/vellarno), opens its window on a private X server
# and a key press ends it with exit status 0.
source "$(dirname "$0")/../lib/harness.sh"

start_x 24
PROG=/usr/games/vellarno
start_demo
wait_window
press_key
wait_end 0
echo "the window appeared, a key ended the program, exit status 0"
