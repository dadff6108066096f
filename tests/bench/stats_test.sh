#!/bin/bash
# The benchmark's statistics (bench/stats.awk) on small sets of numbers
# whose answers are known: medians of odd and even counts of unsorted
# numbers, the p99's nearest rank on both sides of a whole rank, flip times
# turned into intervals, and the inputs it must refuse.
set -uo pipefail
stats=$1
failed=0

# check NAME WHAT EXPECTED INPUT: the output for INPUT must be EXPECTED.
check() {
    local name=$1 what=$2 expected=$3 input=$4 got status=0
    got=$(printf '%s' "$input" | awk -v what="$what" -f "$stats" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
        echo "FAIL $name: what=$what gave '$got' (status $status), expected '$expected'"
        failed=1
    fi
}

# refuse NAME WHAT INPUT: INPUT must end in status 2 with a message.
refuse() {
    local name=$1 what=$2 input=$3 got status=0
    got=$(printf '%s' "$input" | awk -v what="$what" -f "$stats" 2>&1) || status=$?
    if [ "$status" -ne 2 ] || [ -z "$got" ]; then
        echo "FAIL $name: what=$what took the input (status $status, output '$got')"
        failed=1
    fi
}

lines() { printf '%s\n' "$@"; }
shuffled() { # 1..N in a fixed scrambled order
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print (i * 37) % n + 1 }'
}

check "median, odd count, unsorted" median 2 "$(lines 3 1 2)"
check "median, even count, the mean of the middle two" median 2.5 "$(lines 4 1 3 2)"
check "median of runs of equal values and negatives" median 1.5 "$(lines 1.5 -4 1.5 1.5 16.25 -4 1000)"
check "median of nothing" median nan ""
check "median of one" median 7 "7"
check "median with numbers in exponent form" median 0.002 "$(lines 1e-3 2E-3 3e-3)"
check "range" range "-1 5" "$(lines 5 -1 3)"
check "intervals in ms from flip times in ns" intervals "$(lines 16.000000 16.500000)" \
    "$(lines 1000000 17000000 33500000)"
check "intervals of a single flip: none" intervals "" "5000"
# fps, mean, p99, longest, count
check "pacing, 100 intervals: p99 is the 99th" pacing "19.802 50.500 99.000 100.000 100" "$(shuffled 100)"
check "pacing, 101 intervals: p99 rounds the rank up" pacing "19.608 51.000 100.000 101.000 101" "$(shuffled 101)"
check "pacing, one late frame in 200 stays out of the p99" pacing "62.422 16.020 16.000 20.000 200" \
    "$(awk 'BEGIN { for (i = 1; i <= 200; i++) print (i == 50 ? 20 : 16) }')"
check "pacing, two late frames in 100: the p99 is the earlier one" pacing "61.996 16.130 22.000 23.000 100" \
    "$(awk 'BEGIN { for (i = 1; i <= 100; i++) print (i == 7 ? 23 : i == 70 ? 22 : 16) }')"
check "blank lines are skipped" median 2 "$(printf '1\n\n2\n3\n')"

refuse "a word in place of a number" median "$(lines 1 two 3)"
refuse "a number with trailing text" median "12ms"
refuse "an unknown statistic" mode "$(lines 1 2)"
refuse "pacing of no intervals" pacing ""

[ "$failed" -eq 0 ] && echo "every case gave the expected figures"
exit "$failed"
