#!/bin/bash
# debroot_run.sh - tools/debroot run, ended by a signal at any moment, ends
# CMD and every process of its namespace, passes the signal on to CMD
# (which, as the namespace's first process, would ignore it), exits with
# 128 + the signal's number, and leaves nothing mounted. From a terminal
# CMD has the terminal and reads from it without stopping, and Ctrl-C
# ends it. While a run holds the root, another run or a remove says which
# process holds it. The root is a stand-in with this system's /usr.
source "$(dirname "$0")/common.sh" --own-mounts

root="$WORK/a b/root"
stand_in_root "$root"
out=$WORK/out
mkdir "$out"
binds=("${STAND_IN_BINDS[@]}" --bind "$out:/out")
# CMD: notes the signal it gets and ends with 7; its child sleeps.
cmd='for s in TERM INT HUP; do trap "echo $s >/out/got; exit 7" $s; done
    echo ready >/out/ready; sleep 300 & wait'

# start_run: the run in a session of its own, as a shell started it
# (SIGINT at its default); RUN is its process and session.
start_run() {
    rm -f "$out"/*
    env --default-signal=INT setsid "$DEBROOT" run "$root" "${binds[@]}" -- sh -c "$cmd" \
        </dev/null >"$WORK/run.log" 2>&1 &
    RUN=$!
    at_exit "kill -KILL \$(session_processes $RUN) 2>/dev/null"
    ready() { [ -e "$out/ready" ]; }
    poll 20 ready || fail "CMD did not start: $(cat "$WORK/run.log")"
}

# signal | run's status | what CMD got
cases=(
    "TERM | 143 | TERM"
    "INT  | 130 | INT"
    "HUP  | 129 | HUP"
    "KILL | 137 | "
)
for entry in "${cases[@]}"; do
    IFS='|' read -r sig want got <<<"$entry"
    sig=${sig// /} want=${want// /} got=${got// /}
    start_run
    if [ "$sig" = TERM ]; then
        # the lock, while the run holds the root
        for other in run remove; do
            status=0
            if [ "$other" = run ]; then
                msg=$("$DEBROOT" run "$root" "${binds[@]}" -- true 2>&1) || status=$?
            else
                msg=$("$DEBROOT" remove "$root" 2>&1) || status=$?
            fi
            [ "$status" -ne 0 ] && [[ $msg == *"is in use by process $RUN "* ]] ||
                fail "debroot $other beside a run: status $status, '$msg'"
        done
    fi
    kill -"$sig" "$RUN"
    wait_session_empty "$RUN" 15 || fail "SIG$sig: processes of the run left after 15 s: $(session_processes "$RUN")"
    status=0
    wait "$RUN" 2>/dev/null || status=$?
    [ "$status" -eq "$want" ] || fail "SIG$sig: status $status, expected $want: $(cat "$WORK/run.log")"
    [ "$(cat "$out/got" 2>/dev/null)" = "$got" ] || fail "SIG$sig: CMD got '$(cat "$out/got" 2>/dev/null)', expected '$got'"
    [ -z "$(awk -v d="$WORK/" 'index($5, d) == 1' /proc/self/mountinfo)" ] || fail "SIG$sig: mounts left"
    echo "ok: SIG$sig"
done

# From a terminal: CMD reads a line typed there, then Ctrl-C ends it all.
# CMD's last command replaces its shell: a `sh -c` with a command still to
# start catches the Ctrl-C that lands while it forks that command and holds
# it until the command has ended, 300 s on.
rm -f "$out"/*
cmd='read line; echo "$line" >/out/line; echo ready >/out/ready; exec sleep 300'
{
    poll_line() { [ -e "$out/ready" ]; }
    sleep 1
    printf 'typed\n'
    poll 20 poll_line || true
    printf '\003'
    sleep 5
} | timeout "$(scaled 30)" script -qec "$(printf '%q ' "$DEBROOT" run "$root" "${binds[@]}" -- sh -c "$cmd")" /dev/null \
    >"$WORK/pty.log" 2>&1 || status=$?
[ "$(cat "$out/line" 2>/dev/null)" = typed ] || fail "from a terminal, CMD did not read what was typed: $(cat "$WORK/pty.log")"
[ "$status" -eq 130 ] || fail "from a terminal, Ctrl-C: status $status, expected 130: $(cat "$WORK/pty.log")"
echo "ok: from a terminal"
echo PASS
