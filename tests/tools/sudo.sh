#!/bin/bash
# sudo.sh - a tool run through sudo (as root, SUDO_UID and SUDO_GID naming
# the user) gives back to the user, as it exits, what it made in the
# checkout, as root or as another user: build folders, their locks, dist/
# and git's index; a Debian root made there stays root's, a tool it runs
# leaves the giving back to it, and a checkout of root's stays as it is.
source "$(dirname "$0")/common.sh"
[ "$(id -u)" -eq 0 ] || skip "giving files to another user needs root"
user=65534 group=65534

# tree OWNER: a checkout owned by OWNER, with the tools' scripts.
tree() {
    rm -rf "$WORK/tree"
    mkdir -p "$WORK/tree/tools" "$WORK/tree/tests/lib" "$WORK/tree/.git"
    cp "$TOP/tools/signals.sh" "$WORK/tree/tools/"
    cp "$TOP/tests/lib/cleanups.sh" "$WORK/tree/tests/lib/"
    chown -R "$1" "$WORK/tree"
}
# A tool (sourcing signals.sh) makes files as root, and as another user
# (4242: apt's download user, nobody, an npm archive's owner), and runs
# another tool that makes one too. (This test is no tool that gives back.)
made='cd "$1" && source tools/signals.sh &&
    mkdir -p build/sub build/cache/partial build-x/root/etc build-x/root/usr dist &&
    touch build/sub/file build/cache/partial/part build.lock build-x.lock build-x/root/etc/debroot build-x/root/usr/file dist/a.zip .git/index &&
    chown -R 4242:4242 build/cache/partial &&
    bash -c "source tools/signals.sh; touch build/nested; stat -c %u build/nested >\"\$1\"" nested "$2"'

tree "$user:$group"
env -u VELLARNO_GIVES_BACK SUDO_UID=$user SUDO_GID=$group bash -c "$made" tool "$WORK/tree" "$WORK/nested.owner"
[ "$(cat "$WORK/nested.owner")" = 0 ] || fail "a tool run by the tool gave the tree back before the tool ended"
cd "$WORK/tree"
for file in build build/sub/file build/cache/partial build/cache/partial/part build/nested build.lock build-x build-x.lock dist/a.zip .git/index; do
    [ "$(stat -c %u "$file")" = "$user" ] || fail "$file is not given back: $(stat -c %U "$file")"
done
for file in build-x/root build-x/root/usr/file; do
    [ "$(stat -c %u "$file")" = 0 ] || fail "$file, in a Debian root, was given away"
done
cd "$WORK"
echo "ok: what a tool run through sudo makes in the user's checkout is the user's, but a Debian root"

tree 0:0
env -u VELLARNO_GIVES_BACK SUDO_UID=$user SUDO_GID=$group bash -c "$made" tool "$WORK/tree" "$WORK/nested.owner"
[ "$(stat -c %u "$WORK/tree/build/sub/file")" = 0 ] || fail "a checkout of root's was given to the user"
echo "ok: in a checkout of root's, nothing is given away"
echo PASS
