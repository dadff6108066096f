#!/bin/bash
# window.sh PROGRAM XPROBE DEPTH - the built program in a window
# on a DEPTH-bit screen (24, or 16 where wine hands it an x555 surface):
# caption, size, hidden cursor, moving trails in the renderer's colours, a
# key press ends it with status 0 and no stdout.txt or stderr.txt is left.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments
depth=$1

start_x "$depth" 1024x768
wine_prefix
app_copy
window_checks "$depth"
echo PASS
