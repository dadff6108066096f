#!/bin/bash
# root.sh make|remove ROOT - the throwaway Debian root, of this machine's
# own release, that package.apt installs the package into (tools/debroot),
# for which it was built; made fresh once per test run
# with what running the installed program under Xvfb takes, and removed
# once the tests are done. The downloads stay in ROOT.cache for the next run.
source "$(dirname "$0")/common.sh"
action=$1 root=$2
debroot=$(dirname "$0")/../../tools/debroot
source "$(dirname "$0")/../../tools/packages.sh"

[ "$(id -u)" -eq 0 ] || skip "a throwaway root needs root (mmdebstrap's root mode, mounts)"
log=$("$debroot" remove "$root" 2>&1) || fail "cannot remove the last run's root:"$'\n'"$log"
if [ "$action" = remove ]; then
    echo PASS
    exit 0
fi
export DEBROOT_CACHE=$root.cache
FAIL_SHOWS=("$WORK/make.log")
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
[ -n "$suite" ] || fail "/etc/os-release names no release"
packages_for package.root || fail "tests/needs does not say what the root needs"
timeout "$(scaled 600)" "$debroot" make "$root" "$suite" \
    --include "$(IFS=,; echo "${PACKAGES[*]}")" >"$WORK/make.log" 2>&1 ||
    fail "tools/debroot make did not make the root"
echo PASS
