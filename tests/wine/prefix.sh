#!/bin/bash
# prefix.sh TEMPLATE - makes the wine prefix that every Windows test copies
# its own from: wine's first start, once per run. Nothing pops up or
# reaches the host: no display, no Mono or Gecko installer, no menu entries.
set -u
template=$1

# the last run's template, and copies of it that a killed test left
rm -rf "$template" "$template".*
mkdir -p "$(dirname "$template")"
export WINEPREFIX=$template WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

timeout 180 wineboot --init || {
    echo "FAIL: wineboot --init did not finish within 180 s" >&2
    exit 1
}
timeout 60 wineserver -w || {
    echo "FAIL: wine's processes still running 60 s after wineboot" >&2
    exit 1
}
for file in system.reg user.reg drive_c/windows/system32/kernel32.dll; do
    [ -s "$template/$file" ] || {
        echo "FAIL: the new prefix has no $file" >&2
        exit 1
    }
done
echo PASS
