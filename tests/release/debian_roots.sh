#!/bin/bash
# debian_roots.sh DEB WORKDIR - the one Debian package serves the release it
# was built on and the later ones: built on Debian 12, as the published one
# is, Debian 12 and 13; built on Debian 13, Debian 13, as it needs that
# release's C library. In a fresh root of each (tools/debroot, in WORKDIR),
# apt installs DEB with what it depends on, and the installed program
# opens its window and ends on a key with status 0 (installed_run.sh).
# Prints, for each release, the SDL package apt chose and the library the
# program loads.
source "$(dirname "$0")/../lib/harness.sh"
deb=$(readlink -f "$1")
work=$(mkdir -p "$2" && readlink -f "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
debroot=$top/tools/debroot
source "$top/tools/progress.sh"
source "$top/tools/packages.sh"
packages_for installed || fail "tests/needs does not say what the roots need"
packages=$(IFS=,; echo "${PACKAGES[*]}")
export DEBROOT_CACHE=$work/debcache

echo "the package: $(dpkg-deb -f "$deb" Package Version Architecture Depends | tr '\n' ' ')"
remove_root() {
    "$debroot" remove "$1" || echo "could not remove $1" >&2
}
# The releases from this machine's on (all of them where it is none of
# these).
releases=(bookworm trixie)
builder=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
for ((i = 0; i < ${#releases[@]}; i++)); do
    [ "${releases[i]}" != "$builder" ] || break
done
[ "$i" -lt ${#releases[@]} ] || i=0
if [ "$i" -gt 0 ]; then
    echo "not tried on ${releases[*]:0:i}, older than Debian $builder, where the package was built: it needs this release's C library ($(dpkg-deb -f "$deb" Depends | grep -o 'libc6 ([^)]*)'))"
fi
suites=("${releases[@]:i}")
for suite in "${suites[@]}"; do
    root=$work/$suite
    "$debroot" remove "$root"
    at_exit remove_root "$root"
    echo "-- Debian $suite: a fresh root (log: $work/$suite-make.log)"
    progress "making the $suite root" \
        "$debroot" make "$root" "$suite" --include "$packages" \
        >"$work/$suite-make.log" 2>&1 ||
        fail "could not make a $suite root:"$'\n'"$(cat "$work/$suite-make.log")"
    # The whole tree, as the harness takes the shared facts from tools/.
    in_root() {
        "$debroot" run "$root" --bind "$(dirname "$deb"):/release" --bind "$top:/src" \
            --env DEBIAN_FRONTEND=noninteractive -- "$@"
    }
    if ! progress "installing the package in the $suite root (log: $work/$suite-install.log)" \
        in_root apt-get install -y -q --no-install-recommends "/release/${deb##*/}" \
        >"$work/$suite-install.log" 2>&1; then
        fail "the package does not install on Debian $suite:"$'\n'"$(cat "$work/$suite-install.log")"
    fi
    in_root sh -c 'dpkg-query -W -f "SDL 1.2 from \${Package} \${Version}\n" libsdl1.2debian &&
        ldd /usr/games/vellarno | grep -F libSDL'
    in_root bash /src/tests/release/installed_run.sh ||
        fail "the installed program does not run on Debian $suite"
    "$debroot" remove "$root"
done
echo "PASS: one package installs and runs on Debian ${suites[*]}"
