#!/bin/bash
# installed_states.sh ROOT - what the tools' install_packages
# (tools/packages.sh) counts as installed, by dpkg's state of each package,
# tried in the throwaway root ROOT (package.root), never on this machine. A
# package whose triggers have yet to run (another apt run is busy) is
# installed: apt must not be asked for it again.
source "$(dirname "$0")/../lib/harness.sh"
src=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$1" != --inside ]; then
    root=$1
    [ "$(id -u)" -eq 0 ] || skip "a throwaway root needs root (tools/debroot)"
    [ -x "$root/usr/bin/apt-get" ] || fail "no root at $root (package.root makes it)"
    timeout "$(scaled 120)" "$src/tools/debroot" run "$root" --bind "$src:/src" -- \
        bash /src/tests/package/installed_states.sh --inside
    exit
fi
# Inside, it changes dpkg's state of the system it runs in, so it runs
# only in a root that tools/debroot made.
[ -e /etc/debroot ] || fail "not in a throwaway root made by tools/debroot: refusing to run"
source "$src/tools/packages.sh"

# Every call of apt-get is recorded, none is made (install_packages runs
# it through env, so it is found on the PATH).
mkdir "$WORK/bin"
printf '#!/bin/sh\necho "apt-get $*" >>"%s"\n' "$WORK/apt.log" >"$WORK/bin/apt-get"
chmod +x "$WORK/bin/apt-get"
PATH=$WORK/bin:$PATH

# man-db (in the root) with a trigger activated on its man pages waits in
# triggers-pending until dpkg runs its triggers; they run again at the end.
dpkg-trigger --no-await --by-package=man-db /usr/share/man || fail "dpkg-trigger failed"
at_exit 'dpkg --triggers-only --pending >/dev/null'
state=$(dpkg-query -W -f='${db:Status-Status}' man-db)
[ "$state" = triggers-pending ] || fail "man-db is $state, not triggers-pending, after dpkg-trigger"

# package    dpkg's state         installed?
cases=(
    "bash      installed          yes"
    "man-db    triggers-pending   yes"
    "hello     not-installed      no"
)
for case in "${cases[@]}"; do
    read -r pkg state want <<<"$case"
    got=no
    package_installed "$pkg" && got=yes
    [ "$got" = "$want" ] || fail "$pkg ($state): package_installed says $got, expected $want"
    rm -f "$WORK/apt.log"
    install_packages "$pkg"
    if [ "$want" = yes ]; then
        [ ! -e "$WORK/apt.log" ] || fail "$pkg ($state) is installed, yet apt ran: $(cat "$WORK/apt.log")"
    else
        grep -q "install .*$pkg" "$WORK/apt.log" || fail "$pkg ($state) is missing, yet apt was not asked for it"
    fi
done
echo PASS
