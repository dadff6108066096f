#!/bin/bash
# package.apt BUILD VERSION ROOT|--here - the package's round trip through
# apt in the throwaway Debian root ROOT (root.sh), never on this machine:
# installed with apt-get, the installed program runs in a real X window
# inside the root and ends on a key press with status 0, and apt-get
# removes it again. With --here the tests already run in such a root (the
# arm64 stage's, which has the arm64 libraries), and the round trip runs
# where they are.
build=$1 root=$3
source "$(dirname "$0")/common.sh"
here=$(cd "$(dirname "$0")/.." && pwd)

[ "$(id -u)" -eq 0 ] || skip "installing the package in a throwaway root needs root (tools/debroot)"
mkdir "$WORK/deb"
deb=$(make_deb "$build" "$WORK/deb")
chmod 0755 "$WORK/deb" # lets apt's unprivileged fetcher read the file

if [ "$root" = --here ]; then
    bash "$here/package/apt_round_trip.sh" "$deb"
    exit
fi
[ -x "$root/usr/bin/apt-get" ] || fail "no root at $root (package.root makes it)"
# The whole tree, as the harness takes the shared facts from tools/.
top=$(cd "$here/.." && pwd)
DEBROOT_CACHE=$root.cache timeout "$(scaled 300)" "$top/tools/debroot" run "$root" \
    --bind "$top:/src" --bind "$WORK/deb:/deb" -- \
    bash /src/tests/package/apt_round_trip.sh "/deb/$(basename "$deb")"
