#!/bin/bash
# package.install TREE VERSION - cmake --install of the package tests' own
# tree (tree.sh) into a staging prefix under umask 000, then check each
# file that lands there: exactly the expected set, with the right modes,
# directories 0755 whatever the umask (000, and 077 in a staged install);
# the binary runs; the desktop entry
# validates; the manual page renders and says what a user needs to know;
# the uninstall target takes it all away again, from a stage (DESTDIR)
# too, and nothing else. Each of those is a check of its own: all are
# reported, whichever fail.
build=$1 version=$2
source "$(dirname "$0")/common.sh"

stage=$WORK
prefix=$stage/prefix
log=$(umask 000 && "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" 2>&1) ||
    fail "cmake --install failed:"$'\n'"$log"

# Exactly these files, nothing else, with these modes.
icon_sizes=(16 24 32 48 64 128 256)
expected=$(
    printf '%s\n' "0755 bin/vellarno" "0644 share/applications/vellarno.desktop" \
        "0644 share/doc/vellarno/changelog.gz" "0644 share/doc/vellarno/copyright" \
        "0644 share/icons/hicolor/scalable/apps/vellarno.svg" \
        "0644 share/man/man6/vellarno.6.gz" "0644 share/metainfo/org.example.vellarno.metainfo.xml" \
        "0777 libexec/xscreensaver/vellarno" "0644 share/xscreensaver/config/vellarno.xml" \
        "0644 share/applications/screensavers/vellarno.desktop"
    for size in "${icon_sizes[@]}"; do
        echo "0644 share/icons/hicolor/${size}x${size}/apps/vellarno.png"
    done
)
expected=$(sort -k2 <<<"$expected")
actual=$(cd "$prefix" && find . ! -type d -printf '%m %P\n' | sed 's/^\([0-7][0-7][0-7]\) /0\1 /' | sort -k2)
files_and_modes() {
    [ "$actual" = "$expected" ] ||
        fail "installed files differ:"$'\n'"$(diff <(echo "$expected") <(echo "$actual") || true)"
}
check "exactly the expected files, with their modes" files_and_modes
directory_modes() {
    local loose
    loose=$(find "$prefix" -type d ! -perm 0755 -printf '%m %P\n')
    [ -z "$loose" ] || fail "directories installed under umask 000 without mode 0755:"$'\n'"$loose"
}
check "directories 0755 under umask 000" directory_modes

# The binary is the program: without a usable video driver it reports the
# first start-up failure and exits 1.
binary_runs() {
    local out rc
    out=$(SDL_VIDEODRIVER=no-such-driver "$prefix/bin/vellarno" 2>/dev/null) && rc=0 || rc=$?
    [ "$rc" -eq 1 ] || fail "installed vellarno exited $rc, expected 1"
    [ "$out" = "$SDL_ERROR_LINE" ] || fail "installed vellarno printed '$out'"
}
check "the installed binary is the program" binary_runs

# entry_has FILE WHAT LINE...: FILE, a desktop entry, validates and holds
# each LINE.
entry_has() {
    local file=$1 what=$2 line
    shift 2
    desktop-file-validate "$file" || fail "desktop-file-validate rejects $what"
    for line in "$@"; do
        grep -qxF "$line" "$file" || fail "$what lacks '$line'"
    done
}
check "the desktop entry" entry_has "$prefix/share/applications/vellarno.desktop" "the desktop entry" \
    'Type=Application' 'Name=Vellarno' 'Exec=vellarno' 'Icon=vellarno' 'Categories=Game;Amusement;'

# The xscreensaver display mode: its link reaches the installed binary, its
# desktop entry validates, and the settings dialog's description is well
# formed and names the mode as the link does.
display_mode() {
    local config log name
    [ "$(readlink -f "$prefix/libexec/xscreensaver/vellarno")" = "$prefix/bin/vellarno" ] ||
        fail "libexec/xscreensaver/vellarno leads to '$(readlink "$prefix/libexec/xscreensaver/vellarno")'"
    entry_has "$prefix/share/applications/screensavers/vellarno.desktop" "the screen saver's entry" \
        'Exec=vellarno' 'Categories=Screensaver;'
    config=$prefix/share/xscreensaver/config/vellarno.xml
    log=$(xmllint --noout "$config" 2>&1) || fail "xmllint rejects vellarno.xml:"$'\n'"$log"
    name=$(xmllint --xpath 'string(/screensaver/@name)' "$config") || fail "xmllint --xpath"
    [ "$name" = vellarno ] || fail "vellarno.xml names the mode '$name'"
}
check "the xscreensaver display mode" display_mode

# The icon: each PNG is rendered at the size its directory names.
icons() {
    local size png kind
    for size in "${icon_sizes[@]}"; do
        png=$prefix/share/icons/hicolor/${size}x${size}/apps/vellarno.png
        kind=$(file -b "$png")
        [[ $kind == "PNG image data, $size x $size,"* ]] || fail "${png#"$prefix"/}: $kind"
    done
}
check "each icon at the size its folder names" icons

# The AppStream description validates (offline: its URLs are not fetched)
# and carries this version as its release.
appstream() {
    local metainfo log as_version remarks expected_remarks=
    metainfo=$prefix/share/metainfo/org.example.vellarno.metainfo.xml
    # The developer is named in a <developer> block, the form AppStream 1.0
    # reads; releases before 1.0 (Debian 12 has 0.16) do not know that
    # element yet, and their one remark, on exactly that, is expected there.
    log=$(appstreamcli validate --no-net --pedantic --explain "$metainfo" 2>&1) ||
        fail "appstreamcli rejects the metainfo:"$'\n'"$log"
    as_version=$(appstreamcli --version)
    as_version=${as_version##* }
    remarks=$(grep -E '^[PIWE]: ' <<<"$log" | sed 's/:[0-9]*: / /') || true
    [ "${as_version%%.*}" != 0 ] || expected_remarks="I: org.example.vellarno unknown-tag developer"
    [ "$remarks" = "$expected_remarks" ] ||
        fail "appstreamcli $as_version has remarks on the metainfo:"$'\n'"$log"
    grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
}
check "the AppStream description" appstream

# Manual page: section 6, well formed, whatis entry, version filled in.
man6=$prefix/share/man/man6/vellarno.6.gz
manual_source() {
    local source_text whatis
    gzip -t "$man6" || fail "manual page is not valid gzip"
    source_text=$(zcat "$man6")
    grep -q '^\.TH VELLARNO 6 ' <<<"$source_text" || fail "manual page is not titled VELLARNO in section 6"
    grep -qF "Vellarno $version" <<<"$source_text" || fail "manual page does not carry version $version"
    ! grep -q '@[A-Z_]*@' <<<"$source_text" || fail "manual page has an unfilled placeholder"
    whatis=$(lexgrog "$man6") || fail "lexgrog finds no NAME section"
    grep -qF 'vellarno - ' <<<"$whatis" || fail "lexgrog: $whatis"
    # The message with its five trailing spaces, exactly as the program prints it.
    grep -qF "\"$SDL_ERROR_LINE\"" <<<"$source_text" || fail "manual page lacks '$SDL_ERROR_LINE' with its trailing spaces"
}
check "the manual page's source" manual_source

manual_warnings() {
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$man6" 2>&1 >/dev/null) || true
    [ -z "$warnings" ] || fail "man reports:"$'\n'"$warnings"
}
check "man renders the manual page without warnings" manual_warnings

# Rendered one paragraph a line and no hyphenation, so phrases can be matched.
text=$(MANWIDTH=10000 MAN_KEEP_FORMATTING= man -l "$man6" 2>/dev/null | col -b | tr -s ' ')
manual_phrases() {
    local phrase missing=() sdl_error
    # The rendered page squeezes the spaces that end the first line.
    sdl_error=$(sed 's/ *$//' <<<"$SDL_ERROR_LINE")
    while IFS= read -r phrase; do
        [ -n "$phrase" ] || continue
        grep -qiF -- "$phrase" <<<"$text" || missing+=("$phrase")
    done <<PHRASES
four coloured swarms of 256 particles
leader, drawn in white
trail of its last 64 positions
Any argument after the program name
take the full screen
Press any key, or close the window, to end the demo
also a display mode for xscreensaver
DIAGNOSTICS
$sdl_error
SDL's video cannot start
a driver that shows nothing on any screen
$BAD_FORMAT_LINE
falls back to its text-mode driver
neither 16 nor 32 bits per pixel
15-bit desktop counts as 16
$MODE_ERROR_LINE
The window, or the full-screen mode, cannot be set
EXIT STATUS
ended by a key press or by closing the window
Start-up failed
PHRASES
    [ ${#missing[@]} -eq 0 ] || fail "rendered manual page lacks:"$'\n'"$(printf '  %s\n' "${missing[@]}")"
}
check "the rendered manual page says what a user needs to know" manual_phrases

# The exit codes sit in the tags of the EXIT STATUS list.
exit_status_list() {
    local status
    status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text")
    grep -qE '^ *0 +The demo ran' <<<"$status" || fail "EXIT STATUS does not give 0 for a normal end:"$'\n'"$status"
    grep -qE '^ *1 +Start-up failed' <<<"$status" || fail "EXIT STATUS does not give 1 for a failed start:"$'\n'"$status"
}
check "the manual page's EXIT STATUS" exit_status_list

# The uninstall target removes exactly what the install listed in its
# manifest: a file of someone else's beside them stays, and so do the
# directories, which other programs may share, but for the project's own
# share/doc/vellarno, once it is empty.
uninstall() {
    "${CMAKE:-cmake}" --build "$build" --target uninstall 2>&1
}
uninstalled() {
    local log left
    touch "$prefix/share/applications/other.desktop"
    log=$(uninstall) || fail "the uninstall failed:"$'\n'"$log"
    left=$(cd "$prefix" && find . ! -type d -printf '%P\n')
    [ "$left" = share/applications/other.desktop ] ||
        fail "after uninstalling, the prefix holds:"$'\n'"$left"
    [ -d "$prefix/share/icons/hicolor/scalable/apps" ] && [ -d "$prefix/share/doc" ] ||
        fail "the uninstall removed shared directories"
    [ ! -e "$prefix/share/doc/vellarno" ] || fail "the uninstall left the empty share/doc/vellarno"
}
check "the uninstall takes exactly what was installed" uninstalled

# Staged (DESTDIR): the install lands under the stage, and the uninstall
# takes it from there, leaving the same paths outside the stage alone.
staged_uninstall() {
    local log staged
    rm -rf "$prefix"
    mkdir -p "$prefix/bin"
    echo "not the stage's" >"$prefix/bin/vellarno"
    log=$(DESTDIR=$stage/dest "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" 2>&1) ||
        fail "the staged install failed:"$'\n'"$log"
    [ -x "$stage/dest$prefix/bin/vellarno" ] || fail "the staged install put nothing under DESTDIR"
    # A file someone else put in the project's documentation folder keeps it.
    echo "a note" >"$stage/dest$prefix/share/doc/vellarno/NOTES"
    log=$(DESTDIR=$stage/dest uninstall) || fail "the staged uninstall failed:"$'\n'"$log"
    staged=$(cd "$stage/dest$prefix" && find . ! -type d -printf '%P\n')
    [ "$staged" = share/doc/vellarno/NOTES ] || fail "after the staged uninstall, the stage holds:"$'\n'"$staged"
    [ "$(cat "$prefix/bin/vellarno")" = "not the stage's" ] ||
        fail "the staged uninstall removed a file outside the stage"
}
check "a staged install and uninstall (DESTDIR) stay in the stage" staged_uninstall

# Under umask 077, staged (DESTDIR) as a packager installs: every directory
# the install makes, the stage's own included, is 0755 and every file has
# the same mode as above, so that other users can reach and read them.
# Last, as it leaves its own record in the tree's install manifest, which
# the uninstall checks above read; its prefix is in WORK, as theirs.
private_umask() {
    local dest=$stage/private log files loose
    log=$(umask 077 && DESTDIR=$dest "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" 2>&1) ||
        fail "cmake --install under umask 077 failed:"$'\n'"$log"
    files=$(cd "$dest$prefix" && find . ! -type d -printf '%m %P\n' | sed 's/^\([0-7][0-7][0-7]\) /0\1 /' | sort -k2)
    [ "$files" = "$expected" ] ||
        fail "files installed under umask 077 differ:"$'\n'"$(diff <(echo "$expected") <(echo "$files") || true)"
    loose=$(find "$dest" -type d ! -perm 0755 -printf '%m %P/\n')
    [ -z "$loose" ] || fail "directories installed under umask 077 without mode 0755:"$'\n'"$loose"
    rm -rf "$dest"
}
check "a staged install under umask 077: directories 0755, files as above" private_umask

echo "installed: $(echo "$actual" | wc -l) files under the prefix, checked, then uninstalled, staged too"
