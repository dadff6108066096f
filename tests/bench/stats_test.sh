#!/bin/bash
# The benchmark's statistics (bench/stats.awk) on small sets of numbers
# whose answers are known: medians of odd and even counts of unsorted
# numbers, the p99's nearest rank on both sides of a whole rank, flip times
# turned into intervals, and the inputs it must refuse. Each case is a
# named check of the harness's: every one is reported.
source "$(dirname "$0")/../lib/harness.sh"
stats=$1

# gives WHAT EXPECTED INPUT: the output for INPUT is EXPECTED.
gives() {
    local what=$1 expected=$2 input=$3 got status=0
    got=$(printf '%s' "$input" | awk -v what="$what" -f "$stats" 2>&1) || status=$?
    [ "$status" -eq 0 ] && [ "$got" = "$expected" ] ||
        fail "what=$what gave '$got' (status $status), expected '$expected'"
}

# refuses WHAT INPUT: INPUT ends in status 2 with a message.
refuses() {
    local what=$1 input=$2 got status=0
    got=$(printf '%s' "$input" | awk -v what="$what" -f "$stats" 2>&1) || status=$?
    [ "$status" -eq 2 ] && [ -n "$got" ] ||
        fail "what=$what took the input (status $status, output '$got')"
}

lines() { printf '%s\n' "$@"; }
shuffled() { # 1..N in a fixed scrambled order
    awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) print (i * 37) % n + 1 }'
}

check "median, odd count, unsorted" gives median 2 "$(lines 3 1 2)"
check "median, even count, the mean of the middle two" gives median 2.5 "$(lines 4 1 3 2)"
check "median of runs of equal values and negatives" gives median 1.5 "$(lines 1.5 -4 1.5 1.5 16.25 -4 1000)"
check "median of nothing" gives median nan ""
check "median of one" gives median 7 "7"
check "median with numbers in exponent form" gives median 0.002 "$(lines 1e-3 2E-3 3e-3)"
check "range" gives range "-1 5" "$(lines 5 -1 3)"
check "intervals in ms from flip times in ns" gives intervals "$(lines 16.000000 16.500000)" \
    "$(lines 1000000 17000000 33500000)"
check "intervals of a single flip: none" gives intervals "" "5000"
# fps, mean, p99, longest, count
check "pacing, 100 intervals: p99 is the 99th" gives pacing "19.802 50.500 99.000 100.000 100" "$(shuffled 100)"
check "pacing, 101 intervals: p99 rounds the rank up" gives pacing "19.608 51.000 100.000 101.000 101" "$(shuffled 101)"
check "pacing, one late frame in 200 stays out of the p99" gives pacing "62.422 16.020 16.000 20.000 200" \
    "$(awk 'BEGIN { for (i = 1; i <= 200; i++) print (i == 50 ? 20 : 16) }')"
check "pacing, two late frames in 100: the p99 is the earlier one" gives pacing "61.996 16.130 22.000 23.000 100" \
    "$(awk 'BEGIN { for (i = 1; i <= 100; i++) print (i == 7 ? 23 : i == 70 ? 22 : 16) }')"
check "blank lines are skipped" gives median 2 "$(printf '1\n\n2\n3\n')"

check "a word in place of a number" refuses median "$(lines 1 two 3)"
check "a number with trailing text" refuses median "12ms"
check "an unknown statistic" refuses mode "$(lines 1 2)"
check "pacing of no intervals" refuses pacing ""
