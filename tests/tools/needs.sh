#!/bin/bash
# needs.sh - packages_for (tools/packages.sh) reads tests/needs as the tools
# install from it: each package once, the groups a group takes in (@OTHER)
# with it, a package for another architecture (PACKAGE:ARCH) in place of
# the plain one, and a group the table lacks an error. And every stage of
# tools/check is in its table of stages, with a group the table has.
source "$(dirname "$0")/common.sh"
source "$TOP/tools/packages.sh"

PACKAGES_NEEDS=$WORK/needs
cat >"$PACKAGES_NEEDS" <<'EOF'
# a comment
a    one  prog-one other-prog
a    two

  # an indented comment
b    two  prog-two
b    lib
b    @a
cross   @b
cross   lib:arm64
loop    @loop
loop    three
broken  @nosuch
EOF

# groups asked for | the packages, in order
cases=(
    "a           | one two"
    "b           | two lib one"
    "a b         | one two lib"
    "cross       | two one lib:arm64"
    "loop        | three"
    "a loop a    | one two three"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r groups want <<<"$entry"
    read -ra asked <<<"$groups"
    want=${want# }
    packages_for "${asked[@]}" || fail "packages_for ${asked[*]} failed"
    [ "${PACKAGES[*]}" = "$want" ] || fail "packages_for ${asked[*]}: '${PACKAGES[*]}', expected '$want'"
    echo "ok: ${asked[*]}: $want"
done

for groups in nosuch "a nosuch" broken; do
    status=0
    read -ra asked <<<"$groups"
    out=$(packages_for "${asked[@]}" 2>&1) || status=$?
    [ "$status" -ne 0 ] && grep -q "has no group nosuch" <<<"$out" ||
        fail "packages_for ${asked[*]}: status $status, expected an error naming nosuch: $out"
    echo "ok: ${asked[*]}: refused"
done

# tools/check's stages: each one listed has its function, each function is
# listed, and each group a stage names is in the real table, as is each
# group a tool installs by name.
PACKAGES_NEEDS=$TOP/tests/needs
listed=$("$TOP/tools/check" --list | awk '{ print $1 }' | sort)
defined=$(sed -n 's/^stage_\([a-z0-9_]*\)() {$/\1/p' "$TOP/tools/check" | sort)
[ -n "$listed" ] && [ "$listed" = "$defined" ] ||
    fail "tools/check --list names: ${listed//$'\n'/ }; its stage functions: ${defined//$'\n'/ }"
echo "ok: --list names every stage tools/check has"
groups=$(sed -n 's/^    "[a-z0-9_]* *| *[^ |]* *| *\([^ |]*\) *|.*/\1/p' "$TOP/tools/check" | grep -vx -- - | sort -u)
[ -n "$groups" ] || fail "no groups found in tools/check's table of stages"
for group in $groups; do
    packages_for "$group" || fail "a stage of tools/check names group $group, which tests/needs lacks"
done
echo "ok: the stages' groups: ${groups//$'\n'/ }"
# The groups the tools and the roots' scripts install, as written there.
used=$(cd "$TOP" && awk '!/^[[:space:]]*#/ && match($0, /(install_for|packages_for) [a-z0-9_.-]+/) {
        split(substr($0, RSTART, RLENGTH), call, " "); print call[2] }' tools/* tests/*/*.sh | sort -u)
[ -n "$used" ] || fail "found no group installed by name in tools/ and tests/"
for group in $used; do
    packages_for "$group" || fail "group $group is installed by name but tests/needs lacks it"
done
echo "ok: the groups the tools install: ${used//$'\n'/ }"
echo PASS
