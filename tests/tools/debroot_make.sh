#!/bin/bash
# debroot_make.sh - tools/debroot make refuses, before it downloads or makes
# anything, a suite the archive does not have, an architecture the suite
# does not have and a folder that is not empty, and leaves no folder (and
# no lock) behind for the refused ones.
source "$(dirname "$0")/common.sh"
[ "$(id -u)" -eq 0 ] || skip "tools/debroot needs root"

mkdir "$WORK/full"
echo keep >"$WORK/full/file"
# what is asked | what it says
cases=(
    "$WORK/r nosuchsuite                  | has no suite 'nosuchsuite'"
    "$WORK/r bookworm --arch nosucharch   | 'nosucharch' is not an architecture of bookworm"
    "$WORK/r ../../etc                    | is not a suite's name"
    "$WORK/full bookworm                  | exists and is not empty"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r args message <<<"$entry"
    message=${message# }
    status=0
    # shellcheck disable=SC2086 # the case's words
    timeout "$(scaled 60)" "$DEBROOT" make $args >"$WORK/make.log" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "make $args: status $status, expected 1: $(cat "$WORK/make.log")"
    grep -qF -- "$message" "$WORK/make.log" || fail "make $args: no '$message' in: $(cat "$WORK/make.log")"
    [ ! -e "$WORK/r" ] && [ ! -e "$WORK/r.lock" ] && [ ! -e "$WORK/full.lock" ] ||
        fail "make $args left $WORK/r, r.lock or full.lock behind"
    [ "$(cat "$WORK/full/file")" = keep ] || fail "make $args touched the folder that was not empty"
    echo "ok: make $args"
done
echo PASS
