# stats.awk - the statistics of bench/run, over the numbers of the input's
# first field, one a line (any other line is an error):
#
#   awk -v what=median -f bench/stats.awk      the median, "nan" of none
#   awk -v what=range -f bench/stats.awk       "lowest highest"
#   awk -v what=intervals -f bench/stats.awk   flip times in ns in, the
#                                              intervals between them out, in ms
#   awk -v what=pacing -f bench/stats.awk      frame intervals in ms in,
#                                              "fps mean p99 longest count" out
#
# The p99 is the nearest rank: the smallest interval that at least 99 % of
# them do not exceed. Plain POSIX awk (Debian's default is mawk, which has
# no sort of its own).

function swap(i, j,    t) { t = v[i]; v[i] = v[j]; v[j] = t }

# Sorts v[lo..hi] in rising order: a quicksort that splits three ways, so
# that runs of equal values (common among timings) cost no extra depth.
function sort(lo, hi,    lt, gt, i, pivot) {
    while (lo < hi) {
        swap(lo, int((lo + hi) / 2))
        pivot = v[lo]
        lt = lo
        gt = hi
        i = lo + 1
        while (i <= gt) {
            if (v[i] < pivot)
                swap(lt++, i++)
            else if (v[i] > pivot)
                swap(i, gt--)
            else
                i++
        }
        # Recurse into the smaller side, loop on the larger one.
        if (lt - lo < hi - gt) {
            sort(lo, lt - 1)
            lo = gt + 1
        } else {
            sort(gt + 1, hi)
            hi = lt - 1
        }
    }
}

BEGIN {
    if (what != "median" && what != "range" && what != "intervals" && what != "pacing") {
        print "stats.awk: what=median, range, intervals or pacing, not '" what "'" > "/dev/stderr"
        bad = 1
        exit 2
    }
}

NF == 0 { next }

$1 !~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$/ {
    print "stats.awk: not a number on line " NR ": " $0 > "/dev/stderr"
    bad = 1
    exit 2
}

what == "intervals" {
    if (n++)
        printf "%.6f\n", ($1 - prev) / 1e6
    prev = $1
    next
}

{ v[++n] = $1 + 0; sum += $1 }

END {
    if (bad || what == "intervals")
        exit bad ? 2 : 0
    sort(1, n)
    if (what == "median") {
        if (n == 0)
            print "nan"
        else if (n % 2)
            print v[(n + 1) / 2]
        else
            print (v[n / 2] + v[n / 2 + 1]) / 2
    } else if (what == "range") {
        if (n == 0)
            print "nan nan"
        else
            print v[1], v[n]
    } else {
        if (n == 0 || sum <= 0) {
            print "stats.awk: no frame intervals" > "/dev/stderr"
            exit 2
        }
        k = int(n * 0.99)
        if (k < n * 0.99)
            k++
        printf "%.3f %.3f %.3f %.3f %d\n", 1000 * n / sum, sum / n, v[k], v[n], n
    }
}
