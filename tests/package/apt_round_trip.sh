#!/bin/bash
# apt_round_trip.sh DEB - run by package.apt inside the throwaway root:
# installs DEB with apt-get, runs /usr/games/vellarno under Xvfb until a key
# press ends it with status 0, and removes the package with apt-get. The
# xscreensaver display mode's files come and go with it.
# VELLARNO_LAUNCHER runs a cross build's program (an emulator).
source "$(dirname "$0")/../lib/harness.sh"
deb=$1
read -ra LAUNCHER <<<"${VELLARNO_LAUNCHER:-}"

# It installs into the system it runs in, so it runs only in a root that
# tools/debroot made.
[ -e /etc/debroot ] || fail "not in a throwaway root made by tools/debroot: refusing to install"

apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=120 "$@" 2>&1
}
installed() {
    [ "$(dpkg-query -W -f='${Status}' vellarno 2>/dev/null || true)" = 'install ok installed' ]
}
! installed || fail "the fresh root has vellarno installed already"
log=$(apt install --no-install-recommends "$deb") || fail "apt-get install failed:"$'\n'"$log"
installed || fail "dpkg does not list vellarno as installed"
[ -x /usr/games/vellarno ] || fail "/usr/games/vellarno is not there after the install"
# The display mode, where xscreensaver looks for it.
saver_files=(/usr/libexec/xscreensaver/vellarno /usr/share/xscreensaver/config/vellarno.xml
    /usr/share/applications/screensavers/vellarno.desktop)
[ "$(readlink -f /usr/libexec/xscreensaver/vellarno)" = /usr/games/vellarno ] ||
    fail "/usr/libexec/xscreensaver/vellarno does not lead to /usr/games/vellarno"
for file in "${saver_files[@]}"; do
    [ -f "$file" ] || fail "$file is not there after the install"
done
man=$(man -w vellarno 2>&1 || true)
[ "$man" = /usr/share/man/man6/vellarno.6.gz ] || fail "man -w vellarno finds '$man'"

start_x 24
PROG=/usr/games/vellarno
start_demo
wait_window
press_key
wait_end 0
[ ! -s "$WORK/stdout" ] || fail "the installed program printed something"

log=$(apt remove vellarno) || fail "apt-get remove failed:"$'\n'"$log"
for file in /usr/games/vellarno "${saver_files[@]}"; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || fail "$file is still there after the removal"
done
! installed || fail "dpkg still lists vellarno as installed"
echo "installed, ran, ended on a key with status 0, removed"
