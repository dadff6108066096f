# colours.sh - sourced by harness.sh: screenshots of the demo's window and
# the colour oracle, every colour a frame of the renderer can hold.
#
#   shot FILE                  a PNG of $WIN
#   same_pixels A B            whether two images hold the same pixels
#   colours FILE [REDUCE]      its distinct colours, RRGGBB, sorted
#   reduce [565|555]           RRGGBB lines reduced to 5, 6 (or 5) and 5 bits
#   renderer_colours [REDUCE]  every colour a running frame can hold
#   still_colours [REDUCE]     the colours of a frame before the first step
#   unmatched A B              colours of file A with none in B near them
#   only_colours FOUND ALLOWED fails on a colour the renderer cannot make
#   moving_trails REDUCE MIN   the running demo's picture, twice

shot() {
    timeout "$(scaled 10)" import -window "$WIN" "png:$1" 2>"$WORK/import.log" ||
        fail "import failed: $(cat "$WORK/import.log")"
}

same_pixels() {
    local a b
    a=$(convert "$1" rgb:- | md5sum) || fail "convert $1"
    b=$(convert "$2" rgb:- | md5sum) || fail "convert $2"
    [ "$a" = "$b" ]
}

colours() {
    local text
    # The histogram, not -unique-colors: that makes an image as wide as
    # the colours are many, which ImageMagick's size limits refuse for a
    # smoothed picture of tens of thousands.
    text=$(convert "$1" -alpha off -depth 8 -format %c histogram:info:-) || fail "convert $1"
    grep -o '#[0-9A-Fa-f]\{6\}' <<<"$text" | tr -d '#' | reduce "${2:-}" | sort -u
}

# reduce [565|555]: RRGGBB lines in, the same or reduced to 5, 6 and 5 or
# to 5, 5 and 5 bits per component out (a 16-bit screen, or the x555
# surface that wine hands the program on one).
reduce() {
    local hex green
    case ${1:-} in
    565 | 555)
        green=$((8 - ${1:1:1}))
        while read -r hex; do
            printf '%02X%02X%02X\n' $((0x${hex:0:2} >> 3)) $((0x${hex:2:2} >> green)) \
                $((0x${hex:4:2} >> 3))
        done
        ;;
    *) tr a-f A-F ;;
    esac
}

# The swarm colours at full brightness, "R,G,B" each (src/facts.h).
SWARM_COLOURS=$(program_fact SWARM_COLOURS)

# renderer_colours [REDUCE]: black, and white and the swarm colours dimmed
# to each age a from 1 to 64, a component c drawn as (c * a) / 64.
renderer_colours() {
    local a rgb r g b
    {
        echo 000000
        for ((a = 1; a <= 64; a++)); do
            for rgb in 255,255,255 $SWARM_COLOURS; do
                IFS=, read -r r g b <<<"$rgb"
                printf '%02X%02X%02X\n' $((r * a / 64)) $((g * a / 64)) $((b * a / 64))
            done
        done
    } | reduce "${1:-}" | sort -u
}

# still_colours [REDUCE]: a frame whose swarms have not moved yet holds
# black, white and the four swarm colours at full brightness.
still_colours() {
    local rgb r g b
    {
        echo 000000
        for rgb in 255,255,255 $SWARM_COLOURS; do
            IFS=, read -r r g b <<<"$rgb"
            printf '%02X%02X%02X\n' "$r" "$g" "$b"
        done
    } | reduce "${1:-}" | sort -u
}

# How far a colour on the screen may lie from the one drawn, per component
# (set by the caller: the layer over SDL2 on a 16-bit screen shows red and
# blue one 565 step high, converting them on the way to the screen).
TOLERANCE=0

unmatched() {
    awk -v tol="$TOLERANCE" '
        function digit(s, i) { return index("0123456789ABCDEF", substr(s, i, 1)) - 1 }
        function byte(s, i) { return digit(s, i) * 16 + digit(s, i + 1) }
        function d(a, b, i) { return byte(a, i) > byte(b, i) ? byte(a, i) - byte(b, i) : byte(b, i) - byte(a, i) }
        function near(a, b) { return d(a, b, 1) <= tol && d(a, b, 3) <= tol && d(a, b, 5) <= tol }
        NR == FNR { a[++na] = $1; next }
        { b[++nb] = $1 }
        END {
            for (i = 1; i <= na; i++) {
                ok = 0
                for (j = 1; j <= nb && !ok; j++)
                    ok = (tol == 0) ? a[i] == b[j] : near(a[i], b[j])
                if (!ok) print a[i]
            }
        }' "$1" "$2"
}

only_colours() {
    local extra
    extra=$(unmatched "$1" "$2") || fail "cannot compare colours"
    extra=${extra//$'\n'/ }
    [ -z "$extra" ] || fail "colours the renderer cannot make: ${extra:0:400}"
}

# moving_trails REDUCE MIN_SHADES: two shots of the window half a second
# apart, the first once the trails have grown to MIN_SHADES colours
# (compared after REDUCE when it is given): both hold only colours the
# renderer can make, the second as many, and the two differ. The first
# shot's colours stay in $WORK/a.rgb, unreduced.
moving_trails() {
    local reduce_to=$1 min_shades=$2 n
    renderer_colours "$reduce_to" >"$WORK/allowed"
    # The trails grow for 64 frames, about a second.
    trails_grown() {
        shot "$WORK/a.png"
        colours "$WORK/a.png" >"$WORK/a.rgb"
        reduce "$reduce_to" <"$WORK/a.rgb" | sort -u >"$WORK/a.colours"
        [ "$(wc -l <"$WORK/a.colours")" -ge "$min_shades" ]
    }
    poll 10 trails_grown || fail "only $(wc -l <"$WORK/a.colours") colours after 10 s"
    sleep "$(scaled 0.5)"
    shot "$WORK/b.png"
    colours "$WORK/b.png" "$reduce_to" >"$WORK/b.colours"
    only_colours "$WORK/a.colours" "$WORK/allowed"
    only_colours "$WORK/b.colours" "$WORK/allowed"
    n=$(wc -l <"$WORK/b.colours")
    [ "$n" -ge "$min_shades" ] || fail "only $n colours half a second later"
    ! same_pixels "$WORK/a.png" "$WORK/b.png" || fail "the picture did not change in half a second"
}
