#!/bin/bash
# installer.sh PROGRAM XPROBE INSTALLER - the installer's round
# trip, silent (/S): an installer for the user who runs it, whose manifest
# asks for no administrator rights (asInvoker). It puts the program with
# SDL.dll, README.txt and SDL's licence texts into the user's programs
# folder (%LOCALAPPDATA%\Programs\Vellarno), two Start-menu entries of the
# user's (the window, and the full screen through an argument) and an
# uninstaller registered for the user (HKCU), and nothing outside the
# user's profile. The installed program passes the window checks, and a
# start-up failure leaves its line in stdout.txt in the installed folder.
# The uninstaller that the registry names then
# leaves nothing behind: every file and registry key is as before the
# install, but for the temporary copy of itself that an NSIS uninstaller
# runs from, which it leaves for Windows to delete at its next start.
# What the install and the round trip leave is looked at in checks of
# their own, all reported whichever fail.
source "$(dirname "$0")/common.sh" # takes PROGRAM XPROBE off the arguments
installer=$1

start_x 24 1024x768
[ -s "$installer" ] || fail "no $installer (tools/windows makes it)"
as_invoker() {
    local manifest
    manifest=$(strings -a "$installer")
    [[ $manifest == *'<requestedExecutionLevel level="asInvoker"'* ]] ||
        fail "the installer's manifest does not ask for asInvoker: $(grep -o 'requestedExecutionLevel[^>]*' <<<"$manifest")"
}
check "the installer asks for no administrator rights" as_invoker
wine_prefix

# files: every path in the prefix, one a line
files() {
    (cd "$WINEPREFIX" && find . | LC_ALL=C sort)
}
# registry_mentions: the lines of the registry that name the program
registry_mentions() {
    grep -ih vellarno "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true
}

files >"$WORK/files.before"
[ -z "$(registry_mentions)" ] || fail "the fresh prefix's registry names the program already"

run_wine 60 "the installer" "$installer" /S
# wine writes its registry to disk once its processes have ended.
wait_wine 30 "after the install"

# The user's profile, as wine names it after the Unix user.
user=$(id -un)
profile="$WINEPREFIX/drive_c/users/$user"
[ -d "$profile" ] || fail "no profile for $user in the prefix: $(ls "$WINEPREFIX/drive_c/users")"
APP="$profile/AppData/Local/Programs/Vellarno"
WIN_APP='C:\users\'$user'\AppData\Local\Programs\Vellarno'
[ -d "$APP" ] || fail "nothing in the user's programs folder"
# Nothing outside the user's profile: no file in Program Files or for all
# users, no key of the machine's.
only_the_users() {
    local outside machine
    outside=$(files | LC_ALL=C comm -13 "$WORK/files.before" - | grep -v "^\./drive_c/users/$user/" || true)
    [ -z "$outside" ] || fail "installed outside the user's profile: $outside"
    machine=$(grep -ih vellarno "$WINEPREFIX/system.reg" || true)
    [ -z "$machine" ] || fail "the machine's registry names the program: $machine"
}
check "nothing installed outside the user's profile" only_the_users
installed_files() {
    local installed expected
    installed=$(LC_ALL=C ls "$APP")
    expected=$(printf '%s\n' COPYING-SDL.txt COPYRIGHT-SDL.txt README-SDL.txt README.txt SDL.dll \
        Uninstall.exe vellarno.exe)
    [ "$installed" = "$expected" ] || fail "installed: $installed"
    cmp -s "$BUILT" "$APP/vellarno.exe" ||
        fail "the installed vellarno.exe is not the one built (run tools/windows after building, or cpack)"
}
check "the program's folder holds the program built, SDL and the texts" installed_files

# The entries, the user's own: each a link to the installed program,
# started in its folder; only the full-screen one passes an argument.
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vellarno"
menu_entries() {
    local entries
    entries=$(LC_ALL=C ls "$menu" 2>/dev/null) || true
    [ "$entries" = "$(printf '%s\n' Uninstall.lnk 'Vellarno (full screen).lnk' Vellarno.lnk)" ] ||
        fail "Start-menu entries: ${entries:-none}"
}
check "the user's Start-menu entries" menu_entries
shopt -s extglob
link_says() { # LINK STRING: the link holds STRING, as an ANSI or a UTF-16 string
    local text
    text=$(strings -a "$menu/$1"; strings -a -e l "$menu/$1") || fail "cannot read $1"
    # A link's UTF-16 strings come after their length, which strings reads
    # as a character of the string when it is printable (46 is ".").
    [[ $'\n'$text$'\n' == *$'\n'?(?)"$2"$'\n'* ]]
}
links() {
    local link
    for link in Vellarno.lnk 'Vellarno (full screen).lnk'; do
        link_says "$link" "$WIN_APP\vellarno.exe" || fail "$link does not start the program"
        link_says "$link" "$WIN_APP" || fail "$link does not start in the program's folder"
    done
    link_says 'Vellarno (full screen).lnk' full || fail "the full-screen entry passes no argument"
    ! link_says Vellarno.lnk full || fail "the window entry passes an argument"
    link_says Uninstall.lnk "$WIN_APP\Uninstall.exe" ||
        fail "the Uninstall entry does not start the uninstaller"
}
check "what each entry starts" links

# What Windows runs to uninstall it (Settings, Apps): the command
# registered for the user.
uninstall=$(awk '
    /^\[/ { entry = ($0 ~ /^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Vellarno\]/) }
    entry && /^"UninstallString"=/ { sub(/^"UninstallString"="/, ""); sub(/"$/, ""); print }
    ' "$WINEPREFIX/user.reg")
uninstall=${uninstall//\\\"/}
uninstall=${uninstall//\\\\/\\}
# The round trip below runs what is registered, whatever this finds.
registered() {
    [ "$uninstall" = "$WIN_APP\Uninstall.exe" ] ||
        fail "the registered uninstaller is \"$uninstall\""
}
check "the uninstaller registered for the user" registered
[ -n "$uninstall" ] || fail "no uninstaller registered for the user"

PROG=$APP/vellarno.exe
window_checks 24

# A start-up that fails (no such video driver) from another folder: SDL's
# entry glue makes stdout.txt beside the installed program, and the line
# is there, with the CRLF of Windows' C runtime.
SDL_VIDEODRIVER=nonesuch start_demo
wait_end 1
printf '%s\r\n' "$SDL_ERROR_LINE" >"$WORK/expected"
startup_line() {
    [ -e "$APP/stdout.txt" ] || fail "no stdout.txt in the installed folder after a failed start-up"
    cmp -s "$APP/stdout.txt" "$WORK/expected" ||
        fail "the installed folder's stdout.txt holds $(od -c "$APP/stdout.txt")"
}
check "a failed start-up leaves its line in the installed folder" startup_line
wait_wine 30 "after the failed start-up"

run_wine 60 "the uninstaller" "$uninstall" /S
# It hands over to its temporary copy, which goes on after it has exited.
wait_wine 30 "after the uninstall"

files >"$WORK/files.after"
nothing_removed() {
    local removed
    removed=$(LC_ALL=C comm -23 "$WORK/files.before" "$WORK/files.after")
    [ -z "$removed" ] || fail "the round trip removed: $removed"
}
check "the round trip removes nothing that was there" nothing_removed
nothing_left() {
    local added pending path name
    added=$(LC_ALL=C comm -13 "$WORK/files.before" "$WORK/files.after")
    pending=$(grep -h '^"PendingFileRenameOperations"=' "$WINEPREFIX/system.reg" || true)
    while IFS= read -r path; do
        [ -n "$path" ] || continue
        # ./drive_c/users/USER/Temp/~nsuN.tmp[/Un.exe], to go at the next
        # start (users/USER/AppData/Local/Temp from wine 9 on)
        name=${path#./drive_c/}
        [[ $path =~ ^\./drive_c/users/[^/]+/(AppData/Local/)?Temp/~nsu[^/]*\.tmp(/Un\.exe)?$ ]] &&
            [[ $pending == *"C:\\\\${name//\//\\\\}\\0"* ]] ||
            fail "left behind: $path"
    done <<<"$added"
}
check "the uninstall leaves no file but its copy, pending deletion" nothing_left
registry_clean() {
    local mentions
    mentions=$(registry_mentions)
    [ -z "$mentions" ] || fail "the registry still names the program: $mentions"
}
check "the registry no longer names the program" registry_clean
