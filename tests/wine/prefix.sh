#!/bin/bash
# prefix.sh make|remove TEMPLATE - makes the wine prefix that every Windows
# test copies its own from: wine's first start, once per run. Nothing pops
# up or reaches the host: no display, no Mono or Gecko installer, no menu
# entries. remove takes it away again once the tests are done.
source "$(dirname "$0")/../lib/harness.sh"
action=$1 template=$2
# It removes TEMPLATE and TEMPLATE.*: a folder of the build, never a
# relative or empty path.
[[ $template == /?* ]] || fail "TEMPLATE is the build's absolute path, not '$template'"

export WINEPREFIX=$template WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
source "$(dirname "$0")/server.sh"
wine_server_env

# the last run's template, the folder of its servers' sockets, and copies
# of it that a killed test left
forget_wine_server
rm -rf "$template" "$template".*
if [ "$action" = remove ]; then
    echo PASS
    exit 0
fi
mkdir -p "$(dirname "$template")"

timeout "$(scaled 180)" wineboot --init || fail "wineboot --init did not finish within 180 s"
timeout "$(scaled 60)" wineserver -w || fail "wine's processes still running 60 s after wineboot"
for file in system.reg user.reg drive_c/windows/system32/kernel32.dll; do
    [ -s "$template/$file" ] || fail "the new prefix has no $file"
done
echo PASS
