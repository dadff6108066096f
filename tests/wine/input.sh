#!/bin/bash
# input.sh PROGRAM XPROBE CASE - what ends a run under wine and
# what does not. CASE key: a key press ends it. close: the window manager's
# close (WM_DELETE_WINDOW) ends it. ignored: a key release on its own, mouse
# motion and clicks leave it running; a key press then ends it. Every ending
# exits with status 0.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments
case=$1

start_x 24 1024x768
wine_prefix
app_copy
start_demo
wait_window

end_by "$case"
no_files_left
echo PASS
