#!/bin/bash
# bench_names.sh - bench/run takes a variant NAME=REV only with a plain
# NAME (letters, digits, ".", "_", "-"; no "/", no "..") and a REV that is
# a commit, and refuses any other before it builds or removes anything:
# NAME becomes a folder under build-bench/variants that is emptied first.
source "$(dirname "$0")/common.sh"

# the variant | what bench/run says
cases=(
    "../../precious=HEAD  | plain NAME"
    "a/b=HEAD             | plain NAME"
    "..=HEAD              | plain NAME"
    ".=HEAD               | plain NAME"
    "=HEAD                | plain NAME"
    "this=HEAD            | plain NAME"
    "HEAD                 | plain NAME"
)
# A REV is looked up in git, where there is a checkout and git to read it
# (a copy of the tree without git has no revisions to name).
if command -v git >/dev/null && git -C "$TOP" rev-parse --verify --quiet HEAD >/dev/null; then
    cases+=(
        "x=--output=/tmp/x    | is not a commit"
        "x=no-such-revision   | is not a commit"
    )
fi
before=$(ls -a "$TOP")
for entry in "${cases[@]}"; do
    IFS='|' read -r variant message <<<"$entry"
    variant=${variant// /} message=${message# }
    status=0
    timeout "$(scaled 30)" "$TOP/bench/run" "$variant" >"$WORK/run.log" 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "bench/run $variant: status $status, expected 2: $(cat "$WORK/run.log")"
    grep -qF -- "$message" "$WORK/run.log" || fail "bench/run $variant: no '$message' in: $(cat "$WORK/run.log")"
    ! grep -q '^== building' "$WORK/run.log" || fail "bench/run $variant began to build"
    echo "ok: $variant"
done
[ "$(ls -a "$TOP")" = "$before" ] || fail "bench/run made something in the tree"
echo PASS
