#!/bin/bash
# icon_pixels.sh SOURCE_DIR - the window's built-in icon (src/icon_pixels.h)
# is the artwork of packaging/vellarno.svg: tools/icon_pixels renders the SVG
# again, and every channel of every pixel lies within 8 of the committed one
# (rendered here it is the same to the bit; another release's librsvg may
# smooth an edge a step or two differently). A changed SVG whose header was
# not written again fails here.
source "$(dirname "$0")/../lib/harness.sh"
src=$1

"$src/tools/icon_pixels" "$WORK/icon_pixels.h" >"$WORK/tool.log" 2>&1 ||
    fail "tools/icon_pixels failed: $(cat "$WORK/tool.log")"
pixels() {
    grep -o '0x[0-9a-f]\{8\}' "$1" || fail "no pixels in $1"
}
pixels "$src/src/icon_pixels.h" >"$WORK/committed"
pixels "$WORK/icon_pixels.h" >"$WORK/rendered"
[ "$(wc -l <"$WORK/committed")" -eq 4096 ] || fail "src/icon_pixels.h holds $(wc -l <"$WORK/committed") pixels, not 64 x 64"
far=$(paste "$WORK/committed" "$WORK/rendered" | awk '
    function channel(hex, i) { return index("0123456789abcdef", substr(hex, i, 1)) * 16 - 16 + index("0123456789abcdef", substr(hex, i + 1, 1)) - 1 }
    { for (i = 3; i <= 9; i += 2) { d = channel($1, i) - channel($2, i); if (d < 0) d = -d; if (d > max) { max = d; at = NR - 1 } } }
    END { printf "%d %d\n", max, at }')
read -r max at <<<"$far"
echo "largest difference of a channel: $max (pixel $((at % 64)), $((at / 64)))"
[ "$max" -le 8 ] ||
    fail "src/icon_pixels.h is not packaging/vellarno.svg (a channel $max apart at pixel $((at % 64)), $((at / 64))): run tools/icon_pixels"
echo PASS
