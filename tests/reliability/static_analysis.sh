#!/bin/bash
# static_analysis.sh SOURCE_DIR BUILD_DIR - cppcheck and clang-tidy report
# nothing on src/, each run over the compile commands CMake recorded for the
# program's own sources.
#
# clang-tidy's checks are listed, with the reasons, in .clang-tidy at the
# top of the tree. cppcheck runs the warning, style, performance and
# portability checks on the configuration that is built (x86-64), leaving
# out:
#   cstyleCast            C-style casts are the program's idiom
#   missingIncludeSystem  system and SDL headers are not analysed
# Inline suppressions are not honoured: a finding is fixed or reported.
source "$(dirname "$0")/../lib/harness.sh"
source_dir=$1 build_dir=$2
work=$WORK

[ -f "$build_dir/compile_commands.json" ] || fail "no $build_dir/compile_commands.json"
cmake -DIN="$build_dir/compile_commands.json" -DOUT="$work/compile_commands.json" \
    -DSRC="$source_dir/src" -P "$(dirname "$0")/src_commands.cmake" 2>"$work/files" || exit 1
mapfile -t files <"$work/files"
[ ${#files[@]} -gt 0 ] || fail "no sources of src/ in the compile commands"
for f in "$source_dir"/src/*.cpp; do
    grep -qxF "$f" "$work/files" || fail "$f is not in the compile commands"
done

status=0
echo "== cppcheck $(cppcheck --version)"
# cppcheck 2.11 and later cut the analysis short in functions with many
# branches unless asked for all of them, and report that as a finding of its
# own; earlier releases know no such option.
level=()
cppcheck --check-level=exhaustive --version >/dev/null 2>&1 && level=(--check-level=exhaustive)
cppcheck --project="$work/compile_commands.json" -D__x86_64__ \
    --enable=warning,style,performance,portability --std=c++17 "${level[@]}" \
    --suppress=cstyleCast --suppress=missingIncludeSystem \
    --error-exitcode=1 --quiet --cppcheck-build-dir="$work" || status=1

echo "== clang-tidy ($(clang-tidy --version | grep -o 'version [0-9.]*'))"
# The configuration is found from each file's place in the tree.
clang-tidy --quiet -p "$work" "${files[@]}" 2>"$work/tidy.err" || status=1
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/tidy.err" >&2 || true

[ $status -eq 0 ] && echo "src/: no findings from cppcheck or clang-tidy (${#files[@]} files)"
exit $status
