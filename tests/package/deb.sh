#!/bin/bash
# package.deb - build the Debian package with cpack in a scratch directory,
# under umask 077, and inspect it: control fields (dependencies on the SDL
# 1.2 runtime and libc, the libdecor plugin recommended), exact contents
# with owners and modes (directories 0755 whatever the umask), a stripped
# binary, and lintian with no errors or warnings (non-standard-dir-perm
# among them). Each is a check of its own: all are reported, whichever
# fail.
build=$1 version=$2
source "$(dirname "$0")/common.sh"

scratch=$WORK
# Made under umask 077, which the files' and directories' modes in the
# package must not show (the contents and lintian below).
deb=$(umask 077 && make_deb "$build" "$scratch")
# A cross build's package is for its target (VELLARNO_DEB_ARCH), whose
# binary runs here through VELLARNO_LAUNCHER, an emulator.
arch=${VELLARNO_DEB_ARCH:-$(dpkg --print-architecture)}
read -ra launcher <<<"${VELLARNO_LAUNCHER:-}"
file_name() {
    [ "$(basename "$deb")" = "vellarno_${version}_${arch}.deb" ] ||
        fail "package file is $(basename "$deb"), expected vellarno_${version}_${arch}.deb"
}
check "the package's file name" file_name

info=$(dpkg-deb --info "$deb")
echo "$info"
fields() {
    local name pattern value wrong=()
    while IFS='|' read -r name pattern; do
        value=$(dpkg-deb --field "$deb" "$name")
        grep -qE -- "$pattern" <<<"$value" || wrong+=("$name is '$value', expected /$pattern/")
    done <<EOF_FIELDS
Package|^vellarno$
Version|^${version//./\\.}$
Architecture|^${arch}$
Section|^games$
Priority|^optional$
Maintainer|^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$
Depends|(^|, )libsdl1\.2debian( \(>= [0-9.]+\))?(,|$)
Depends|(^|, )libc6( \(>= [0-9.]+\))?(,|$)
Recommends|^libdecor-0-plugin-1-cairo$
Suggests|^xscreensaver$
Description|^[a-z].{9,79}$
EOF_FIELDS
    [ ${#wrong[@]} -eq 0 ] || fail "control fields:"$'\n'"$(printf '  %s\n' "${wrong[@]}")"
}
check "the control fields" fields
# The extended description follows the one-line summary and does not repeat it.
extended_description() {
    local description
    description=$(sed -n '/^ Description:/,/^ [A-Z][a-z-]*:/p' <<<"$info")
    [ "$(grep -c '^  ' <<<"$description")" -ge 2 ] || fail "no extended description"
}
check "an extended description" extended_description

# Exact contents: the program, its desktop entry, icon, AppStream description
# and manual page, the xscreensaver display mode (a link to the program, its
# settings description and its screen saver entry), and the two files
# Debian wants, all owned by root, directories and the binary 0755, the
# rest 0644.
expected="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/games/
-rwxr-xr-x root/root ./usr/games/vellarno
drwxr-xr-x root/root ./usr/libexec/
drwxr-xr-x root/root ./usr/libexec/xscreensaver/
lrwxrwxrwx root/root ./usr/libexec/xscreensaver/vellarno -> ../../games/vellarno
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/applications/
drwxr-xr-x root/root ./usr/share/applications/screensavers/
-rw-r--r-- root/root ./usr/share/applications/screensavers/vellarno.desktop
-rw-r--r-- root/root ./usr/share/applications/vellarno.desktop
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/vellarno/
-rw-r--r-- root/root ./usr/share/doc/vellarno/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vellarno/copyright
drwxr-xr-x root/root ./usr/share/icons/
drwxr-xr-x root/root ./usr/share/icons/hicolor/
$(for dir in 128x128 16x16 24x24 256x256 32x32 48x48 64x64; do
    echo "drwxr-xr-x root/root ./usr/share/icons/hicolor/$dir/"
    echo "drwxr-xr-x root/root ./usr/share/icons/hicolor/$dir/apps/"
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/$dir/apps/vellarno.png"
done)
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/
drwxr-xr-x root/root ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/vellarno.svg
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man6/
-rw-r--r-- root/root ./usr/share/man/man6/vellarno.6.gz
drwxr-xr-x root/root ./usr/share/metainfo/
-rw-r--r-- root/root ./usr/share/metainfo/org.example.vellarno.metainfo.xml
drwxr-xr-x root/root ./usr/share/xscreensaver/
drwxr-xr-x root/root ./usr/share/xscreensaver/config/
-rw-r--r-- root/root ./usr/share/xscreensaver/config/vellarno.xml"
# (A link's line ends in "-> TARGET".)
actual=$(dpkg-deb --contents "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort -k3)
contents() {
    [ "$actual" = "$expected" ] ||
        fail "package contents differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
}
check "exactly the expected contents, owners and modes" contents

# The packaged binary is stripped and is still the program.
dpkg-deb -x "$deb" "$scratch/root"
bin=$scratch/root/usr/games/vellarno
stripped() {
    ! grep -qE '\.symtab|\.debug_' <<<"$(readelf -S "$bin")" || fail "packaged binary is not stripped"
}
check "the packaged binary is stripped" stripped
binary_runs() {
    local out rc
    out=$(SDL_VIDEODRIVER=no-such-driver "${launcher[@]}" "$bin" 2>/dev/null) && rc=0 || rc=$?
    [ "$rc" -eq 1 ] && [ "$out" = "$SDL_ERROR_LINE" ] ||
        fail "packaged binary exited $rc with '$out'"
}
check "the packaged binary is the program" binary_runs
changelog() {
    local first
    first=$(zcat "$scratch/root/usr/share/doc/vellarno/changelog.gz" | awk 'NR == 1')
    [[ $first == *"vellarno ($version)"* ]] ||
        fail "changelog does not start with version $version"
}
check "the changelog starts with this version" changelog

# lintian: errors and warnings fail the test; whatever else it says is shown.
# It leaves a cache of its own in TMPDIR: give it one that goes with WORK.
mkdir "$WORK/lintian-tmp"
lintian_clean() {
    local lint rc
    lint=$(TMPDIR=$WORK/lintian-tmp lintian --fail-on error,warning --display-info "$deb" 2>&1) && rc=0 || rc=$?
    echo "lintian:"
    echo "${lint:-(nothing)}"
    [ "$rc" -eq 0 ] || fail "lintian reports errors or warnings (status $rc)"
}
check "lintian: no errors or warnings" lintian_clean
