#!/bin/bash
# check.sh - tools/check runs every stage asked for, whatever the ones
# before did, and its summary names what passed, what failed with its
# failing tests, and what was not run; it exits 1 if any failed. Ctrl-C
# from a terminal, SIGTERM or SIGHUP ends the running stage and everything
# it started, leaves nothing in the tests' TMPDIR, says so, and the
# summary lists the rest as not run. A stage
# that touches the terminal under timeout does not stop there. The stages
# are the stand-ins of stages.sh. A second run on a build folder that a
# stage holds is refused and names the holder.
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

status=0
"$check" good nosuchstage >"$WORK/unknown.log" 2>&1 || status=$?
[ "$status" -eq 2 ] && grep -q "unknown stage 'nosuchstage'" "$WORK/unknown.log" && ! grep -q '^== a stage' "$WORK/unknown.log" ||
    fail "an unknown stage: status $status: $(cat "$WORK/unknown.log")"
echo "ok: an unknown stage is refused before any stage runs"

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
    [ -z "$left" ] || fail "$how: left in TMPDIR: $left"
    echo "ok: $how ends the stage and what it started"
done
echo PASS
