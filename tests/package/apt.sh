#!/bin/bash
# package.apt - as root: install the package with apt-get, run the installed
# program in a real X window ended by a key press (exit 0), and remove it.
# Skips (77) when not root, or when vellarno is already installed here, which
# this test must not replace or remove.
set -euo pipefail
build=$1
source "$(dirname "$0")/common.sh"
source "$XVFB_SH"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
if package_installed vellarno; then
    echo "SKIP: vellarno is already installed on this machine"
    exit 77
fi

scratch=$(mktemp -d)
installed=
cleanup() {
    stop_xvfb
    [ -n "$installed" ] && apt-get remove -y -o DPkg::Lock::Timeout=120 vellarno >/dev/null 2>&1
    rm -rf "$scratch"
}
trap cleanup EXIT
deb=$(make_deb "$build" "$scratch")
chmod 0755 "$scratch"    # lets apt's unprivileged fetcher read the file

apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=120 "$@" 2>&1
}
log=$(apt install --no-install-recommends "$deb") || fail "apt-get install failed:"$'\n'"$log"
installed=yes
[ -x /usr/games/vellarno ] || fail "/usr/games/vellarno is not there after the install"
[ "$(man -w vellarno 2>/dev/null)" = /usr/share/man/man6/vellarno.6.gz ] ||
    fail "man -w vellarno finds '$(man -w vellarno 2>&1)'"

start_xvfb 24
trap cleanup EXIT    # start_xvfb set its own trap; keep ours, which stops it too
# VELLARNO_LAUNCHER: the emulator that runs a cross build's binary here.
read -ra launcher <<<"${VELLARNO_LAUNCHER:-}"
"${launcher[@]}" /usr/games/vellarno >"$scratch/out" 2>"$scratch/err" &
pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Vellarno') ||
    fail "no window appeared; stdout: '$(cat "$scratch/out")' stderr: $(cat "$scratch/err")"
win=$(head -n 1 <<<"$win")
xdotool mousemove --window "$win" 400 300
xdotool key a
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the installed program did not end on a key press"
fi
wait "$pid" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || fail "the installed program exited $rc after a key press"
[ ! -s "$scratch/out" ] || fail "the installed program printed: $(cat "$scratch/out")"

log=$(apt remove vellarno) || fail "apt-get remove failed:"$'\n'"$log"
installed=
[ ! -e /usr/games/vellarno ] || fail "/usr/games/vellarno is still there after the removal"
package_installed vellarno &&
    fail "dpkg still lists vellarno as installed"
echo "installed, ran, ended on a key with status 0, removed"
