#!/bin/bash
# check.sh - tools/check runs every stage asked for, whatever the ones
# before did, and its summary names what passed, what failed with its
# failing tests, and what was not run; it exits 1 if any failed. Ctrl-C
# from a terminal, SIGTERM or SIGHUP ends the running stage and everything
# it started, leaves nothing in the tests' TMPDIR, says so, and the
# summary lists the rest as not run. A stage
# that touches the terminal under timeout does not stop there. The stages
# are the stand-ins of stages.sh. A second run on a build folder that a
# stage holds is refused and names the holder. A test that writes into the
# real home fails by name, while another program's writes there are not
# blamed; SIGKILL to tools/check leaves no process of its stage running.
source "$(dirname "$0")/common.sh"
export VELLARNO_CHECK_STAGES=$TOP/tests/tools/stages.sh STAGES_OUT=$WORK/stages
mkdir "$STAGES_OUT"
check=$TOP/tools/check

# A failing stage hides nothing.
status=0
timeout "$(scaled 120)" "$check" good broken absent good >"$WORK/summary.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "with a failing stage: status $status, expected 1: $(cat "$WORK/summary.log")"
summary=$(sed -n '/^== summary$/,$p' "$WORK/summary.log")
want='== summary
passed: good good
failed: broken: tests that failed: stand_in.broken (Failed)
not run: absent (nothing to test here)'
[ "$summary" = "$want" ] || fail "the summary:"$'\n'"$summary"$'\n'"expected:"$'\n'"$want"
echo "ok: every stage runs after a failing one, and the summary names the failing test"

# What is refused before any stage runs, in one line:
# how it is run | what it says
cases=(
    "an unknown stage | env                        | unknown stage 'nosuchstage'"
    "HOME unset       | env -u HOME                | tools/check: HOME is not set"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r what how says <<<"$entry"
    read -r what <<<"$what"
    read -r how <<<"$how"
    says=${says# }
    status=0
    $how "$check" good nosuchstage >"$WORK/refused.log" 2>&1 || status=$?
    [ "$status" -eq 2 ] && [ "$(wc -l <"$WORK/refused.log")" -eq 1 ] && grep -qF "$says" "$WORK/refused.log" &&
        ! grep -q '^== ' "$WORK/refused.log" ||
        fail "$what: status $status: $(cat "$WORK/refused.log")"
    echo "ok: $what is refused in one line before any stage runs"
done

# The real home: a stage whose test writes there fails, and names that
# test; another program writing there meanwhile is not blamed. As root the
# test's write fails (the home is read-only for the stage) and the home is
# as it was; as a plain user, the change is only listed.
home=$WORK/home
mkdir -p "$home/.cache"
echo kept >"$home/.cache/kept"
other() {
    local i=0
    while :; do
        i=$((i + 1))
        touch "$home/.cache/other-$((i % 3))"
        echo "$i" >"$home/rewritten"
        sleep 0.05
    done
}
other &
other_pid=$!
at_exit "kill $other_pid 2>/dev/null"
# As root, a package install writes there too (installs), as systemd-tmpfiles
# does: outside the stage's view, and not blamed.
stages=(homewriter good)
[ "$(id -u)" -ne 0 ] || stages+=(installs)
status=0
HOME=$home timeout 120 "$check" "${stages[@]}" >"$WORK/home.log" 2>&1 || status=$?
kill "$other_pid"
wait "$other_pid" 2>/dev/null || true
summary=$(sed -n '/^== summary$/,$p' "$WORK/home.log")
if [ "$(id -u)" -eq 0 ] || grep -q "^the stages' tests run with $home read-only" "$WORK/home.log"; then
    # As root, or as a plain user whose tests get a user namespace.
    passed="good${stages[2]:+ ${stages[2]}}"
    want="== summary
passed: $passed
failed: homewriter: tests that failed: stand_in.writes_home (Failed); of those, wrote into $home, which is read-only for the tests: stand_in.writes_home"
    [ "$status" -eq 1 ] && [ "$summary" = "$want" ] ||
        fail "a test writing into the home: status $status, summary:"$'\n'"$summary"$'\n'"expected:"$'\n'"$want"$'\n'"$(cat "$WORK/home.log")"
    [ "$(cat "$home/.cache/kept")" = kept ] && [ ! -e "$home/.cache/stand-in" ] ||
        fail "the test's write reached the home: $(ls -A "$home/.cache")"
    if [ "$(id -u)" -eq 0 ]; then
        [ "$(cat "$home/.ssh/by-a-package" 2>/dev/null)" = made ] ||
            fail "the package install did not reach the home: $(ls -A "$home")"
    fi
    ! grep -q other- "$WORK/home.log" || fail "another program's writes are blamed: $(cat "$WORK/home.log")"
    echo "ok: a test writing into the home fails by name; another program writing there${stages[2]:+, and a package install,} is not blamed"
else
    # A plain user refused user namespaces: the changes are listed.
    grep -q "^note: changed under $home while homewriter ran, by it or by another program: .*stand-in" "$WORK/home.log" ||
        fail "without a read-only home, the home's changes are not listed: $(cat "$WORK/home.log")"
    echo "ok: without a read-only home, what changed there is listed as the stage's or another program's"
fi

# One run at a time on a build folder: the second is refused at once and
# names the first; its other stages run.
env --default-signal=INT setsid "$check" held </dev/null >"$WORK/first.log" 2>&1 &
first=$!
holding() { [ -s "$STAGES_OUT/held.pid" ]; }
poll 20 holding || fail "the stage holding a folder did not start: $(cat "$WORK/first.log")"
status=0
timeout "$(scaled 60)" "$check" held good >"$WORK/second.log" 2>&1 || status=$?
folder=$(realpath "$STAGES_OUT")/folder
summary=$(sed -n '/^== summary$/,$p' "$WORK/second.log")
[ "$status" -eq 1 ] && [[ $summary == *"passed: good"* ]] &&
    [[ $summary == *"failed: held: $folder is in use by process "*" (tools/check held); wait for it to end"* ]] ||
    fail "a second run on a held folder: status $status: $(cat "$WORK/second.log")"
kill -TERM "$first"
wait_session_empty "$first" 20 || fail "the first run's processes left: $(session_processes "$first")"
wait "$first" || true
echo "ok: a second run on a held build folder is refused and names the first"

# tools/check killed outright (SIGKILL): what its stage started ends with
# it, a child that left the stage's session too, and the build folder's
# lock is free again.
rm -f "$STAGES_OUT/escaped.pid"
TMPDIR=$WORK env --default-signal=INT setsid "$check" escapes </dev/null >"$WORK/killed.log" 2>&1 &
first=$!
escaped() { [ -s "$STAGES_OUT/escaped.pid" ]; }
poll 20 escaped || fail "the stage did not start: $(cat "$WORK/killed.log")"
child=$(cat "$STAGES_OUT/escaped.pid")
stat=$(cat "/proc/$child/stat")
read -r -a fields <<<"${stat##*) }"
[ "${fields[3]}" = "$child" ] || fail "the stage's child has no session of its own"
at_exit "kill $child 2>/dev/null"
kill -KILL "$first"
wait "$first" 2>/dev/null || true
gone() { [ ! -e "/proc/$child" ]; }
poll 20 gone || fail "SIGKILL: the stage's child that left its session still runs"
# The stage's last processes end in their own time after the child: the
# lock is free once they have.
lock_free() { flock -n "$STAGES_OUT/folder.lock" true; }
poll 20 lock_free || fail "SIGKILL: the folder's lock is still held 20 s later: $(lslocks 2>&1)"
report_gone() { [ -z "$(find "$WORK" -maxdepth 1 -name 'vellarno-check.*')" ]; }
poll 20 report_gone || fail "SIGKILL: tools/check's report is left: $(find "$WORK" -maxdepth 1 -name 'vellarno-check.*')"
echo "ok: tools/check killed outright leaves nothing of its stage running, nor its lock held, nor its report"

# From a terminal (script's pseudo-terminal).
status=0
timeout "$(scaled 15)" script -qec "$(printf '%q ' "$check" terminal)" /dev/null </dev/null >"$WORK/terminal.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "from a terminal, a stage touching it under timeout: status $status (124: it stopped there): $(cat "$WORK/terminal.log")"
echo "ok: from a terminal nothing stops on it"

# how it is ended | status
cases=(
    "Ctrl-C | 130"
    "TERM   | 143"
    "HUP    | 129"
)
# The slow stage's test has made a folder in the tests' TMPDIR, which
# run_ctest makes in this one: nothing may be left there.
mkdir "$WORK/tmp"
for entry in "${cases[@]}"; do
    IFS='|' read -r how want <<<"$entry"
    how=${how// /} want=${want// /}
    rm -f "$STAGES_OUT/slow.pid"
    started() { [ -s "$STAGES_OUT/slow.pid" ]; }
    status=0
    if [ "$how" = Ctrl-C ]; then
        { poll 20 started || true; printf '\003'; sleep 5; } |
            TMPDIR=$WORK/tmp timeout "$(scaled 60)" script -qec "$(printf '%q ' "$check" slow good)" /dev/null >"$WORK/$how.log" 2>&1 || status=$?
    else
        TMPDIR=$WORK/tmp env --default-signal=INT setsid "$check" slow good </dev/null >"$WORK/$how.log" 2>&1 &
        pid=$!
        poll 20 started || fail "$how: the slow stage did not start: $(cat "$WORK/$how.log")"
        kill -"$how" "$pid"
        wait_session_empty "$pid" 20 || fail "$how: tools/check's processes left: $(session_processes "$pid")"
        wait "$pid" || status=$?
    fi
    [ "$status" -eq "$want" ] || fail "$how: status $status, expected $want: $(cat "$WORK/$how.log")"
    child=$(cat "$STAGES_OUT/slow.pid")
    gone() { [ ! -e "/proc/$child" ]; }
    poll 5 gone || fail "$how: the stage's child $child still runs"
    for line in "interrupted: slow" "not run: good (interrupted before it)" "tools/check: interrupted by SIG"; do
        grep -qF "$line" "$WORK/$how.log" || fail "$how: no '$line' in: $(cat "$WORK/$how.log")"
    done
    left=$(find "$WORK/tmp" -mindepth 1 -maxdepth 1 -printf '%f ')
    [ -z "$left" ] || fail "$how: left in TMPDIR: $left; what tools/check said: $(cat "$WORK/$how.log")"
    echo "ok: $how ends the stage and what it started"
done
echo PASS
