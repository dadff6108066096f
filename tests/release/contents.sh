#!/bin/bash
# contents.sh DIST - what a release in DIST holds: each artifact, named with
# the version that CMakeLists.txt gives, that version inside the package
# and the page, and SDL's source package beside the Windows build, its
# every file named in the zip's README.txt.
source "$(dirname "$0")/../lib/harness.sh"
dist=$(readlink -f "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
version=$(project_version "$top/CMakeLists.txt") || fail "no version in CMakeLists.txt"
work=$WORK

arch=$(dpkg --print-architecture)
for file in "vellarno-$version.tar.gz" "vellarno_${version}_$arch.deb" "vellarno-$version-win64.zip" \
    "vellarno-$version-win64.exe" "vellarno-$version-web.tar.gz" SHA256SUMS; do
    [ -s "$dist/$file" ] || fail "no $file in the release"
done

[ "$(dpkg-deb -f "$dist/vellarno_${version}_$arch.deb" Version)" = "$version" ] ||
    fail "the Debian package's version is not $version"
tar -xzf "$dist/vellarno-$version-web.tar.gz" -C "$work"
grep -qF "<meta name=\"version\" content=\"$version\">" "$work/vellarno-$version-web/vellarno.html" ||
    fail "the page does not carry version $version"
for file in vellarno.html vellarno.js vellarno.wasm; do
    [ -s "$work/vellarno-$version-web/$file" ] || fail "the page's archive lacks $file"
done
tar -tzf "$dist/vellarno-$version.tar.gz" >"$work/source.list"
grep -qx "vellarno-$version/CMakeLists.txt" "$work/source.list" ||
    fail "the source archive has no vellarno-$version/CMakeLists.txt"

# SDL's source: one .dsc, every file it lists beside it, each of them
# named in the zip's README.txt, which the installer ships too.
dscs=("$dist"/libsdl1.2_*.dsc)
[ ${#dscs[@]} -eq 1 ] && [ -s "${dscs[0]}" ] || fail "no single libsdl1.2 .dsc in the release"
sources=("${dscs[0]##*/}")
sources+=($(dsc_files "${dscs[0]}"))
[ ${#sources[@]} -ge 2 ] || fail "${sources[0]} lists no files"
unzip -p "$dist/vellarno-$version-win64.zip" "vellarno-$version-win64/README.txt" >"$work/zip-README.txt"
tr -d '\r' <"$work/zip-README.txt" >"$work/README.txt"
# The installer ships the same README.txt (7z reads NSIS installers).
7z e -so "$dist/vellarno-$version-win64.exe" README.txt >"$work/installer-README.txt" 2>/dev/null ||
    fail "7z cannot take README.txt out of the installer"
cmp -s "$work/zip-README.txt" "$work/installer-README.txt" || fail "the installer's README.txt is not the zip's"
for file in "${sources[@]}"; do
    [ -s "$dist/$file" ] || fail "$file, of SDL's source package, is not in the release"
    grep -qx "    $file" "$work/README.txt" || fail "the zip's README.txt does not name $file"
done
# dpkg-source checks every file against the .dsc's checksums (it cannot
# check the signature without Debian's keyring, and says so: kept quiet).
(cd "$dist" && dpkg-source -x "${sources[0]}" "$work/sdl") >"$work/unpack.log" 2>&1 ||
    { cat "$work/unpack.log" >&2; fail "SDL's source package in the release does not unpack"; }
echo "PASS: the release holds every artifact of version $version and SDL's source (${sources[*]})"
