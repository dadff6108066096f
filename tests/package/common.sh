# common.sh - sourced by the package tests.
#
#   fail MESSAGE...        prints the message and ends the test with status 1
#   make_deb BUILD DIR     builds the Debian package of BUILD into DIR with
#                          cpack and prints the path of the .deb
#   package_installed NAME whether dpkg has the package installed (from
#                          tools/packages.sh)

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/packages.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

make_deb() {
    local build=$1 dir=$2 log
    log=$(cd "$dir" && "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$dir" 2>&1) ||
        fail "cpack failed:"$'\n'"$log"
    local debs=("$dir"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        fail "cpack made ${#debs[@]} packages, expected one:"$'\n'"$log"
    printf '%s\n' "${debs[0]}"
}
