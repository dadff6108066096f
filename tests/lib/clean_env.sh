#!/bin/bash
# clean_env.sh [NAME=VALUE...] COMMAND... - runs COMMAND in the environment
# every shell test has (harness.sh: no display, no SDL_* or XDG_* of the
# caller's, HOME and the XDG folders in a WORK of its own, a private D-Bus
# session bus), with the NAME=VALUE settings added, and exits with its
# status; WORK and the bus go when it ends. CTest runs the tests that are
# not shell scripts (GoogleTest executables, node) through it, so that no
# test reaches the display, the bus or the home of whoever runs them.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
while [[ ${1:-} == [A-Za-z_]*=* ]]; do
    export "${1?}"
    shift
done
[ $# -gt 0 ] || fail "clean_env.sh: no command"
status=0
"$@" || status=$?
exit "$status"
