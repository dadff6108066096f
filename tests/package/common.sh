# common.sh - sourced by the package tests: the harness, and the package
# made from the tests' own build tree (tree.sh).
#
#   make_deb TREE DIR      builds the Debian package of TREE into DIR with
#                          cpack and prints the path of the .deb
source "$(dirname "${BASH_SOURCE[0]}")/../lib/harness.sh"

make_deb() {
    local tree=$1 dir=$2 log
    log=$(cd "$dir" && "${CPACK:-cpack}" --config "$tree/CPackConfig.cmake" -G DEB -B "$dir" 2>&1) ||
        fail "cpack failed:"$'\n'"$log"
    local debs=("$dir"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        fail "cpack made ${#debs[@]} packages, expected one:"$'\n'"$log"
    printf '%s\n' "${debs[0]}"
}
