#!/bin/bash
# package.deb_tools - cpack refuses to make the Debian package when a tool
# it needs to fill in the package's dependencies is missing from the PATH,
# and names the Debian package to install. Each row hides one tool behind a
# PATH that holds everything else of /usr/bin and /usr/sbin.
build=$1
source "$(dirname "$0")/common.sh"

scratch=$WORK

while read -r tool package; do
    bin=$scratch/bin-$tool out=$scratch/out-$tool
    mkdir -p "$bin" "$out"
    for f in /usr/bin/* /usr/sbin/*; do
        name=${f##*/}
        [ "$name" = "$tool" ] || [ -e "$bin/$name" ] || ln -s "$f" "$bin/$name"
    done
    log=$(cd "$out" && PATH=$bin "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" \
        -G DEB -B "$out" 2>&1) && fail "cpack made a package without $tool:"$'\n'"$log"
    # CMake wraps its messages: compare with the whitespace folded.
    [[ $(tr -s '[:space:]' ' ' <<<"$log") == *"needs $tool: install the Debian package $package."* ]] ||
        fail "without $tool, cpack does not name $package:"$'\n'"$log"
    debs=$(find "$out" -name '*.deb')
    [ -z "$debs" ] || fail "without $tool, cpack still left $debs"
done <<'ROWS'
dpkg-shlibdeps dpkg-dev
file file
ROWS
echo "cpack stops and names the package for each missing tool"
