#!/bin/bash
# harness.sh - the test harness (tests/lib/harness.sh) itself, on small
# scripts that source it: named checks go on after a failure and fail the
# script naming each (whether it fails by fail, by a failing command or
# then skips), a failed script's WORK is kept only when asked, none of the
# caller's environment reaches a script, the time scale stretches the
# poll bounds and refuses what is not a whole number, and a demo that ends
# too early is said to have ended how: exit status or signal.
source "$(dirname "$0")/common.sh"

# run_script NAME BODY [VAR=VALUE...]: BODY as a script sourcing the
# harness, run with the settings given and a TMPDIR of its own; sets
# STATUS and OUT (its stdout and stderr).
run_script() {
    local name=$1 body=$2
    shift 2
    mkdir -p "$WORK/$name/tmp"
    printf 'source %q\n%s\n' "$TOP/tests/lib/harness.sh" "$body" >"$WORK/$name/script.sh"
    STATUS=0
    OUT=$(env TMPDIR="$WORK/$name/tmp" "$@" bash "$WORK/$name/script.sh" 2>&1) || STATUS=$?
}
says() { grep -qxF -- "$1" <<<"$OUT" || fail "$2 does not say '$1':"$'\n'"$OUT"; }

checks='by_fail() { fail "the first reason"; }
by_command() { false; echo "not reached"; }
passes() { true; }
check "one" by_fail
check "two" by_command
check "three" passes
echo "went on"'

# the script's end | its status
cases=(
    "                | 1"
    "exit 0          | 1"
    "skip nothing    | 1"
    "fail at the end | 1"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r end want <<<"$entry"
    end=${end%"${end##*[! ]}"} want=${want// /}
    run_script checks "$checks"$'\n'"$end"
    what="checks, then '${end:-nothing}'"
    [ "$STATUS" = "$want" ] || fail "$what: status $STATUS, expected $want:"$'\n'"$OUT"
    for line in "not ok - one" "    FAIL: the first reason" "not ok - two" "    FAIL: false: status 1" \
        "ok - three" "went on" "FAIL: 2 of 3 checks failed:" "  one" "  two"; do
        says "$line" "$what"
    done
    ! grep -qF "not reached" <<<"$OUT" || fail "$what: a check went on after its failing command"
done

run_script passing 'ok() { true; }; check "a" ok; check "b" ok'
[ "$STATUS" = 0 ] || fail "passing checks: status $STATUS:"$'\n'"$OUT"
says "# all 2 checks passed" "passing checks"

# A check cannot register a cleanup: it would never run.
run_script registers 'registers() { at_exit "echo cleaned"; }; check "r" registers'
[ "$STATUS" = 1 ] || fail "a check registering a cleanup: status $STATUS"
says "not ok - r" "a check registering a cleanup"

# WORK: kept only for a script that fails with VELLARNO_KEEP_WORK set.
# the script | VELLARNO_KEEP_WORK | WORK kept
cases=(
    "fail broken | 1 | yes"
    "fail broken |   | no"
    "true        | 1 | no"
    "skip absent | 1 | no"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r body keep kept <<<"$entry"
    body=${body%"${body##*[! ]}"} keep=${keep// /} kept=${kept// /}
    rm -rf "$WORK/keep"
    run_script keep "touch \"\$WORK/evidence\"; $body" VELLARNO_KEEP_WORK="$keep"
    left=$(find "$WORK/keep/tmp" -name evidence)
    if [ "$kept" = yes ]; then
        [ -n "$left" ] || fail "$body with VELLARNO_KEEP_WORK=$keep: WORK removed"
        says "WORK kept: ${left%/evidence}" "$body with VELLARNO_KEEP_WORK=$keep"
    else
        [ -z "$left" ] || fail "$body with VELLARNO_KEEP_WORK='$keep': WORK kept"
    fi
done

# The caller's environment does not reach the script: its home, folders,
# displays and buses are the script's own, in its WORK, and a bus answers
# there, gone when the script ends.
run_script environment 'env | LC_ALL=C sort
dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null &&
    echo "a session bus answers"' SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl \
    XDG_RUNTIME_DIR=/run/user/0 XDG_SESSION_TYPE=wayland XDG_CONFIG_HOME=/root/.config \
    DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de \
    TZ=Pacific/Kiritimati HOME=/root DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/0/bus \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket
[ "$STATUS" = 0 ] || fail "env: status $STATUS:"$'\n'"$OUT"
leaked=$(grep -E '^(SDL_|DISPLAY=|WAYLAND_DISPLAY=|LANGUAGE=|XDG_SESSION_TYPE=)' <<<"$OUT" || true)
[ -z "$leaked" ] || fail "the caller's settings reach the script: $leaked"
for line in LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC0 "a session bus answers"; do
    says "$line" "the script's environment"
done
for name in HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR \
    DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS; do
    grep -qE "^$name=(unix:path=)?$WORK/environment/tmp/" <<<"$OUT" ||
        fail "$name is not in WORK: $(grep "^$name=" <<<"$OUT")"
done
bus=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=unix:path=\([^,]*\).*/\1/p' <<<"$OUT")
[ ! -e "$bus" ] || fail "the session bus's socket is left: $bus"
left=$(pgrep -a -f -- "$WORK/environment/tmp/" || true)
[ -z "$left" ] || fail "the script left running: $left"

# A demo that ends where it must not says how: its exit status, or the
# signal that ended it and that the harness did not send it.
# how the stand-in ends | what the failure says
cases=(
    "exit 3                | FAIL: the demo ended after its start: exit status 3"
    "kill -TERM \$\$        | FAIL: the demo ended after its start: killed by SIGTERM (status 143), sent from outside the harness, which sends it none before its time limit"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r how want <<<"$entry"
    how=${how%"${how##*[! ]}"} want=${want# }
    mkdir -p "$WORK/ended"
    printf '#!/bin/sh\n%s\n' "$how" >"$WORK/ended/prog"
    chmod +x "$WORK/ended/prog"
    run_script ended "PROG=$WORK/ended/prog; start_demo; still_running 'its start'"
    [ "$STATUS" = 1 ] || fail "a demo that ends by '$how': status $STATUS:"$'\n'"$OUT"
    says "$want" "a demo that ends by '$how'"
done

# The time scale: a poll bound of 1 s lasts at least 2 s at scale 2, and a
# scale that is not a whole number from 1 up stops the script.
run_script scale 'start=$SECONDS; poll 1 false || true; echo "waited $((SECONDS - start))"; scaled 0.3' \
    VELLARNO_TIME_SCALE=2
waited=$(awk '$1 == "waited" { print $2 }' <<<"$OUT")
[ "${waited:-0}" -ge 2 ] || fail "poll 1 at scale 2 waited ${waited:-?} s:"$'\n'"$OUT"
says 0.6 "scaled 0.3 at scale 2"
for scale in 0 1.5 x -1; do
    run_script bad_scale 'echo "ran"' VELLARNO_TIME_SCALE="$scale"
    [ "$STATUS" = 1 ] && ! grep -qx ran <<<"$OUT" || fail "the time scale '$scale' was taken:"$'\n'"$OUT"
done
# Folders named as users name theirs, and worse: a library there is
# preloaded (the dynamic linker splits LD_PRELOAD at spaces and colons, so
# preload_for names it by a link of its own), and a cleanup registered as
# at_exit CMD ARG takes the folder as one word and runs nothing it holds.
libdl=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p | awk -v dir="/$(multiarch)/" '$1 == "libdl.so.2" && index($NF, dir) { print $NF; exit }')
[ -n "$libdl" ] || fail "no libdl.so.2 of this machine's in ldconfig's cache"
for name in "with space" "owner's" 'say "hi"' '$(touch made)' 'a:b' '`touch made`'; do
    dir=$WORK/names/$name
    mkdir -p "$dir"
    cp "$libdl" "$dir/libdl.so.2"
    run_script names "cd $(printf %q "$WORK/names")
mkdir $(printf %q "$dir/gone")
at_exit rm -rf $(printf %q "$dir/gone")
LD_PRELOAD=\"\$(preload_for /bin/cat $(printf %q "$dir/libdl.so.2"))\" cat /proc/self/maps"
    [ "$STATUS" = 0 ] || fail "in '$name': status $STATUS:"$'\n'"$OUT"
    grep -qF -- "$dir/libdl.so.2" <<<"$OUT" && ! grep -q 'cannot be preloaded' <<<"$OUT" ||
        fail "in '$name': the library was not preloaded:"$'\n'"$OUT"
    [ ! -e "$dir/gone" ] || fail "in '$name': at_exit rm -rf did not remove the folder"
    [ ! -e "$WORK/names/made" ] || fail "in '$name': a command in the folder's name ran"
done
echo PASS
