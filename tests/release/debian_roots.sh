#!/bin/bash
# debian_roots.sh DEB WORKDIR - the one Debian package serves Debian 12 and
# Debian 13: in a fresh root of each (tools/debroot, in WORKDIR), apt
# installs DEB with what it depends on, and the installed program opens its
# window and ends on a key with status 0 (installed_run.sh). Prints, for
# each release, the SDL package apt chose and the library the program loads.
set -euo pipefail
deb=$(readlink -f "$1")
work=$(mkdir -p "$2" && readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
debroot=$here/../../tools/debroot
export DEBROOT_CACHE=$work/debcache

roots=()
cleanup() {
    local root
    for root in "${roots[@]}"; do
        "$debroot" remove "$root" || echo "could not remove $root" >&2
    done
}
trap cleanup EXIT

echo "the package: $(dpkg-deb -f "$deb" Package Version Architecture Depends | tr '\n' ' ')"
for suite in bookworm trixie; do
    root=$work/$suite
    "$debroot" remove "$root"
    roots+=("$root")
    echo "-- Debian $suite: a fresh root"
    "$debroot" make "$root" "$suite" --include xvfb,xauth,xdotool >"$work/$suite-make.log" 2>&1 || {
        cat "$work/$suite-make.log" >&2
        echo "FAIL: could not make a $suite root" >&2
        exit 1
    }
    in_root() {
        "$debroot" run "$root" --bind "$(dirname "$deb"):/release" --bind "$here:/checks" \
            --env DEBIAN_FRONTEND=noninteractive -- "$@"
    }
    if ! in_root apt-get install -y -q --no-install-recommends "/release/${deb##*/}" \
        >"$work/$suite-install.log" 2>&1; then
        cat "$work/$suite-install.log" >&2
        echo "FAIL: the package does not install on Debian $suite" >&2
        exit 1
    fi
    in_root sh -c 'dpkg-query -W -f "SDL 1.2 from \${Package} \${Version}\n" libsdl1.2debian &&
        ldd /usr/games/vellarno | grep -F libSDL'
    in_root bash /checks/installed_run.sh || {
        echo "FAIL: the installed program does not run on Debian $suite" >&2
        exit 1
    }
    "$debroot" remove "$root"
done
echo "PASS: one package installs and runs on Debian 12 (bookworm) and 13 (trixie)"
