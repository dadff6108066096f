#!/bin/bash
# tree.sh SOURCE TREE BUILD_TYPE CXX - the package tests' own build tree:
# SOURCE configured in TREE (inside the build's test area) with the build's
# type and compiler, and the program built there. The package tests install,
# uninstall and pack from it, so the user's own build tree and its install
# manifests (the record that its uninstall target reads) stay as they are.
source "$(dirname "$0")/common.sh"
source=$1 tree=$2 type=$3 cxx=$4

FAIL_SHOWS=("$WORK/log")
# The demo preset (no tests) in this tree, with the build's type and compiler.
"${CMAKE:-cmake}" -S "$source" --preset demo -B "$tree" -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$WORK/log" 2>&1 || fail "the package tests' tree did not configure"
"${CMAKE:-cmake}" --build "$tree" -j 4 >"$WORK/log" 2>&1 || fail "the package tests' tree did not build"
echo PASS
