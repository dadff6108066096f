#!/bin/bash
# package.apt BUILD VERSION ROOT - the package's round trip through apt in
# the throwaway Debian root ROOT (root.sh), never on this machine: installed
# with apt-get, the installed program runs in a real X window inside the
# root and ends on a key press with status 0, and apt-get removes it again.
build=$1 root=$3
source "$(dirname "$0")/common.sh"
here=$(cd "$(dirname "$0")/.." && pwd)

[ "$(id -u)" -eq 0 ] || skip "installing the package in a throwaway root needs root (tools/debroot)"
[ -x "$root/usr/bin/apt-get" ] || fail "no root at $root (package.root makes it)"
mkdir "$WORK/deb"
deb=$(make_deb "$build" "$WORK/deb")
chmod 0755 "$WORK/deb" # lets apt's unprivileged fetcher read the file

DEBROOT_CACHE=$root.cache timeout 300 "$here/../tools/debroot" run "$root" \
    --bind "$here:/tests" --bind "$WORK/deb:/deb" -- \
    bash /tests/package/apt_round_trip.sh "/deb/$(basename "$deb")"
