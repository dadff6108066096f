#!/bin/bash
# The shared facts of tools/facts.sh on inputs whose answers are known:
# SDL 1.2 versions of both runtimes and strings that are none, the
# project() lines a version is taken from and those it must refuse, the
# files of a signed .dsc, the multiarch triplet without dpkg-dev, a
# window's geometry from xwininfo's report, the program's own facts from a
# header of src/facts.h's form, with README.md's table of failures and its
# frame interval held to them, paths that compiler flags cannot carry, and
# the commit of a tree of each kind (a checkout, the source archive,
# another user's checkout). Every case runs and each failure is reported.
source "$(dirname "$0")/common.sh"
source "$TOP/tools/facts.sh"
failed=0

# check NAME EXPECTED COMMAND...: COMMAND prints EXPECTED and succeeds.
check() {
    local name=$1 expected=$2 got status=0
    shift 2
    got=$("$@" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
        echo "FAIL $name: gave '$got' (status $status), expected '$expected'"
        failed=1
    fi
}
# refuse NAME COMMAND...: COMMAND fails, prints nothing on its standard
# output and says why on its standard error.
refuse() {
    local name=$1 out status=0
    shift
    out=$("$@" 2>"$WORK/refused.err") || status=$?
    if [ "$status" -eq 0 ] || [ -n "$out" ] || [ ! -s "$WORK/refused.err" ]; then
        echo "FAIL $name: took it (status $status, output '$out', message '$(cat "$WORK/refused.err")')"
        failed=1
    fi
}

check "classic SDL 1.2.15" classic sdl_runtime_of 1.2.15
check "1.2.49, below the layer's first" classic sdl_runtime_of 1.2.49
check "the layer's first version, 1.2.50" compat sdl_runtime_of 1.2.50
check "the layer, 1.2.68" compat sdl_runtime_of 1.2.68
for version in "" 2.0.22 1.2 1.2.x "1.2.15 "; do
    refuse "'$version' as an SDL 1.2 version" sdl_runtime_of "$version"
done
printf '#!/bin/sh\necho 1.2.68\n' >"$WORK/probe"
printf '#!/bin/sh\nexit 127\n' >"$WORK/broken-probe"
chmod +x "$WORK/probe" "$WORK/broken-probe"
check "what a probe prints" compat sdl_runtime "$WORK/probe"
refuse "a probe that cannot run" sdl_runtime "$WORK/broken-probe"

# project_line LINE...: LINEs as CMakeLists.txt, for project_version.
project_lines() {
    printf '%s\n' "cmake_minimum_required(VERSION 3.16)" "$@" >"$WORK/CMakeLists.txt"
}
project_lines "project(vellarno VERSION 1.4.2 LANGUAGES CXX)"
check "version and languages" 1.4.2 project_version "$WORK/CMakeLists.txt"
check "from the standard input" 1.4.2 project_version <"$WORK/CMakeLists.txt"
project_lines "project(vellarno VERSION 10.0.11)"
check "version alone, numbers of two digits" 10.0.11 project_version "$WORK/CMakeLists.txt"
for line in "project(vellarno VERSION 1.4)" "project(vellarno VERSION 1.4.2.1)" \
    "project(vellarno VERSION 1.4.2-rc1)" "project(other VERSION 1.4.2)" \
    "# project(vellarno VERSION 1.4.2)" "project(vellarno LANGUAGES CXX)"; do
    project_lines "$line"
    refuse "$line" project_version "$WORK/CMakeLists.txt"
done
project_lines "project(vellarno VERSION 1.4.2)" "project(vellarno VERSION 1.5.0)"
refuse "two project lines" project_version "$WORK/CMakeLists.txt"

# A signed .dsc: only the Files: section's names, not the checksum
# sections' nor the signature's.
cat >"$WORK/libsdl1.2_1.2.15+dfsg2-8.dsc" <<'DSC'
-----BEGIN PGP SIGNED MESSAGE-----
Hash: SHA512

Format: 3.0 (quilt)
Source: libsdl1.2
Binary: libsdl1.2debian, libsdl1.2-dev
Version: 1.2.15+dfsg2-8
Checksums-Sha256:
 4d6fa9d2d3e8d5ab7d3ba68d7436d99ae8e6c8ac0b3d14c2d8c2dbe2ff0c4e5d 1039828 libsdl1.2_1.2.15+dfsg2.orig.tar.xz
 9a1b2f0c4d7e8a5b6c3d2e1f0a9b8c7d6e5f4a3b2c1d0e9f8a7b6c5d4e3f2a1b 31944 libsdl1.2_1.2.15+dfsg2-8.debian.tar.xz
Files:
 5a4b1e5f0d3c2b1a0f9e8d7c6b5a4f3e 1039828 libsdl1.2_1.2.15+dfsg2.orig.tar.xz
 0f1e2d3c4b5a69788796a5b4c3d2e1f0 31944 libsdl1.2_1.2.15+dfsg2-8.debian.tar.xz

-----BEGIN PGP SIGNATURE-----

iQIzBAEBCgAdFiEE
 not a file
-----END PGP SIGNATURE-----
DSC
check "the files of a signed .dsc" \
    "$(printf '%s\n' libsdl1.2_1.2.15+dfsg2.orig.tar.xz libsdl1.2_1.2.15+dfsg2-8.debian.tar.xz)" \
    dsc_files "$WORK/libsdl1.2_1.2.15+dfsg2-8.dsc"

# Stand-ins on a PATH of their own: the triplet from gcc where dpkg-dev
# (dpkg-architecture) is not installed, and a message where neither is.
mkdir -p "$WORK/bin/gcc-only" "$WORK/bin/none"
printf '#!/bin/sh\n[ "$1" = -print-multiarch ] && echo aarch64-linux-gnu\n' >"$WORK/bin/gcc-only/gcc"
chmod +x "$WORK/bin/gcc-only/gcc"
with_path() {
    local PATH=$1
    shift
    "$@"
}
check "the layer's folder by gcc's triplet" /usr/lib/aarch64-linux-gnu/sdl12-compat \
    with_path "$WORK/bin/gcc-only" sdl_layer_dir
refuse "no tool that knows the triplet" with_path "$WORK/bin/none" multiarch
if command -v dpkg-architecture >/dev/null; then
    check "dpkg-architecture's triplet" "$(dpkg-architecture -qDEB_HOST_MULTIARCH)" multiarch
fi

# xwininfo's report of a framed window partly off the screen.
mkdir -p "$WORK/bin/xwininfo"
cat >"$WORK/bin/xwininfo/xwininfo" <<'XWININFO'
#!/bin/bash
[ "$*" = "-id 0x600007" ] || { echo "xwininfo: error: No such window with id $2." >&2; exit 1; }
cat <<'REPORT'

xwininfo: Window id: 0x600007 "           Vellarno"

  Absolute upper-left X:  -4
  Absolute upper-left Y:  21
  Relative upper-left X:  0
  Relative upper-left Y:  0
  Width: 800
  Height: 600
  Depth: 24
  Border width: 0
  Map State: IsViewable
  Override Redirect State: no
  Corners:  +-4+21  --228+21  --228-147  +-4-147
  -geometry 800x600+-4+21
REPORT
XWININFO
chmod +x "$WORK/bin/xwininfo/xwininfo"
check "a window's geometry" "-4 21 800 600" with_path "$WORK/bin/xwininfo:$PATH" window_geometry 0x600007
if with_path "$WORK/bin/xwininfo:$PATH" window_geometry 0x1 >/dev/null 2>&1; then
    echo "FAIL a window that is gone: it has a geometry"
    failed=1
fi

# Paths that compiler flags cannot carry, and one they can.
check "a plain path in the flags" "" flags_can_carry /home/user/vellarno-1.0_x+y@z
for name in "with space" "owner's" 'say "hi"' '$(x)' '`x`' 'back\slash' $'tab\there'; do
    refuse "'$name' in the flags" flags_can_carry "/tmp/$name/vellarno"
done

# release_commit in a tree of each kind, with no settings of the user's:
# TREE | status | what it says
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
git init -q "$WORK/trees/checkout"
git -C "$WORK/trees/checkout" -c user.name=t -c user.email=t@t.invalid commit -q --allow-empty -m one
mkdir -p "$WORK/trees/checkout/archive" "$WORK/trees/archive"
git init -q "$WORK/trees/no-commit"
trees=(
    "checkout           | 0 | $(git -C "$WORK/trees/checkout" rev-parse HEAD)"
    "archive            | 1 | this tree is no git checkout (a source archive)"
    "checkout/archive   | 1 | is no git checkout of its own (it lies inside $WORK/trees/checkout"
    "no-commit          | 1 | has no commit yet"
)
# Another user's checkout, which git refuses: only root can make one.
if [ "$(id -u)" -eq 0 ]; then
    cp -a "$WORK/trees/checkout" "$WORK/trees/nobody's"
    chown -R nobody: "$WORK/trees/nobody's"
    trees+=("nobody's | 2 | detected dubious ownership")
fi
for row in "${trees[@]}"; do
    IFS='|' read -r tree want says <<<"$row"
    tree=${tree%"${tree##*[! ]}"} want=${want// /} says=${says# }
    status=0
    got=$(cd "$WORK/trees/$tree" && unset SUDO_UID && release_commit 2>&1) || status=$?
    if [ "$status" != "$want" ] || [[ $got != *"$says"* ]]; then
        echo "FAIL release_commit in $tree: status $status, said '$got'; expected $want and '$says'"
        failed=1
    fi
done

# program_fact on a header of the form src/facts.h keeps: strings with
# their spaces, a number, the colours; a name defined twice or not at all
# is refused.
cat >"$WORK/facts.h" <<'FACTS'
// a comment naming #define LINE "not this"
#define LINE "Two words.     "
#define TWICE "one"
#define TWICE "two"
enum { INTERVAL = 16 };
#define COLOURS {255, 16, 16}, {0, 255, 0}
FACTS
check "a string, trailing spaces kept" "Two words.     " program_fact LINE "$WORK/facts.h"
check "a number" 16 program_fact INTERVAL "$WORK/facts.h"
check "the colours" "255,16,16 0,255,0" program_fact COLOURS "$WORK/facts.h"
refuse "a name defined twice" program_fact TWICE "$WORK/facts.h"
refuse "a name not defined" program_fact NONE "$WORK/facts.h"

# The README's table of failures names each line as the program prints
# it, and its opening gives the frame interval.
readme=$(cat "$TOP/README.md")
for name in SDL_ERROR_LINE BAD_FORMAT_LINE MODE_ERROR_LINE; do
    line=$(program_fact "$name")
    if [[ $readme != *$'\n'"| \`$line\` |"* ]]; then
        echo "FAIL README.md's table of failures lacks '$line' ($name in src/facts.h)"
        failed=1
    fi
done
interval=$(program_fact FRAME_MS)
if [[ $readme != *"redrawn every $interval ms"* ]]; then
    echo "FAIL README.md does not say the picture is redrawn every $interval ms (FRAME_MS in src/facts.h)"
    failed=1
fi

[ "$failed" -eq 0 ] || fail "the cases above gave wrong answers"
echo "PASS: every fact gave the expected answer"
