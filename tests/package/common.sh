# common.sh - sourced by the package tests: the harness, and the build's
# install step copied so that nothing is written into the build tree.
#
#   install_step BUILD DIR writes DIR/cmake_install.cmake and
#                          DIR/CPackConfig.cmake (install_step.cmake)
#   make_deb BUILD DIR     builds the Debian package of BUILD into DIR with
#                          cpack and prints the path of the .deb
source "$(dirname "${BASH_SOURCE[0]}")/../lib/harness.sh"

install_step() {
    local log
    log=$("${CMAKE:-cmake}" -DBUILD="$1" -DOUT="$2" \
        -P "$(dirname "${BASH_SOURCE[0]}")/install_step.cmake" 2>&1) ||
        fail "cannot copy the install step:"$'\n'"$log"
}

make_deb() {
    local build=$1 dir=$2 log
    install_step "$build" "$dir"
    log=$(cd "$dir" && "${CPACK:-cpack}" --config "$dir/CPackConfig.cmake" -G DEB -B "$dir" 2>&1) ||
        fail "cpack failed:"$'\n'"$log"
    local debs=("$dir"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
        fail "cpack made ${#debs[@]} packages, expected one:"$'\n'"$log"
    printf '%s\n' "${debs[0]}"
}
