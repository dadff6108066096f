#!/bin/bash
# debroot_remove.sh - tools/debroot remove deletes only a root that make
# marked, never what is mounted beneath it, and the root a symlink names.
# Each case lays out its own folder (the root's path has a space, as the
# kernel's mount table writes it \040) and says what must be left.
source "$(dirname "$0")/common.sh" --own-mounts

# Whatever a case leaves mounted goes before the test's folder does.
at_exit 'awk -v w="$WORK/" '"'"'index($5, w) == 1 { print $5 }'"'"' /proc/self/mountinfo |
    while read -r m; do umount -l "$(printf "%b" "$m")" 2>/dev/null; done'

# remove_case NAME WANT_STATUS WANT_MESSAGE: runs remove on $target.
remove_case() {
    local name=$1 want=$2 message=$3 status=0
    "$DEBROOT" remove "$target" >"$WORK/$name.log" 2>&1 || status=$?
    [ "$status" -eq "$want" ] || fail "$name: status $status, expected $want: $(cat "$WORK/$name.log")"
    [ -z "$message" ] || grep -qF -- "$message" "$WORK/$name.log" ||
        fail "$name: no '$message' in: $(cat "$WORK/$name.log")"
}

# name | the layout | remove's status | what it says
cases=(
    "bind-beneath | a bind mount of data beneath the root | 1 | is mounted: $WORK/bind-beneath/a b/root/mnt"
    "bind-on-root | the root itself a mount point         | 1 | is mounted: $WORK/bind-on-root/a b/root"
    "no-mark      | a folder without etc/debroot          | 1 | it has no etc/debroot"
    "mark-link    | etc/debroot a symlink                 | 1 | it has no etc/debroot"
    "symlink      | a symlink to a root                   | 0 | "
    "leftovers    | proc and dev/shm left mounted         | 0 | unmounting what an interrupted run left mounted"
    "absent       | nothing there                         | 0 | "
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name _ want message <<<"$entry"
    name=${name// /} want=${want// /} message=${message# }
    base=$WORK/$name
    root="$base/a b/root"
    mkdir -p "$base/data"
    echo precious >"$base/data/MARKER"
    stand_in_root "$root"
    target=$root
    case $name in
    bind-beneath)
        mkdir -p "$root/mnt"
        mount --bind "$base/data" "$root/mnt"
        ;;
    bind-on-root)
        # marked, as another root would be
        mkdir "$base/data/etc"
        echo "a root mounted on a root" >"$base/data/etc/debroot"
        mount --bind "$base/data" "$root"
        ;;
    no-mark) rm "$root/etc/debroot"; target=$base ;;
    mark-link) rm "$root/etc/debroot"; ln -s /etc/hostname "$root/etc/debroot" ;;
    symlink) ln -s "a b/root" "$base/link"; target=$base/link ;;
    leftovers)
        mount -t proc proc "$root/proc"
        mkdir -p "$root/dev/shm"
        mount -t tmpfs tmpfs "$root/dev/shm"
        ;;
    absent) target=$base/nothing ;;
    esac
    remove_case "$name" "$want" "$message"
    [ "$(cat "$base/data/MARKER" 2>/dev/null)" = precious ] || fail "$name: the data beside the root is gone"
    case $want:$name in
    1:bind-on-root) [ -e "$base/data/MARKER" ] || fail "$name: the data mounted on the root is gone" ;;
    1:*) [ -e "$root/usr/bin/env" ] || fail "$name: a refused remove deleted the root's files" ;;
    0:symlink) [ ! -e "$root" ] && [ ! -L "$target" ] || fail "$name: the root or the link is still there" ;;
    0:leftovers) [ ! -e "$root" ] || fail "$name: the root is still there" ;;
    esac
    [ -z "$(awk -v d="$WORK/$name/" 'index($5, d) == 1' /proc/self/mountinfo)" ] ||
        [ "$want" -eq 1 ] || fail "$name: mounts left beneath the root"
    echo "ok: $name"
done
echo PASS
