# ctest.sh - sourced by tools/check and by tools/arm64 (in its root): the
# one way a build's tests are run, so that every stage holds them to the
# same rule. Needs tools/progress.sh sourced first, and a function
#
#   fails PROBLEM...        takes the lines that say why the run failed
#
# from the script that sources it (tools/check's keeps them for its
# summary).
source "$(dirname "${BASH_SOURCE[0]}")/facts.sh"
CTEST_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# run_ctest DIR [NAME [CTEST-ARG...]]: every test of the build in DIR (by
# default through the preset of that name; none is an error), with a TMPDIR
# of their own that must be empty again at the end. A test that did not run
# (skipped, or not run as its fixture failed) has not passed: the run
# fails, and fails names it, as it does the tests that failed and anything
# left in TMPDIR. While ctest says nothing for 10 s (a long fixture, such
# as a throwaway root being made), a line says which tests still run.
#
# Tests labelled "layer" (the Wayland group) are for the SDL 1.2 layer over
# SDL2: where the build's programs load classic SDL 1.2, which has no
# Wayland driver, they are not selected. A cross build's programs are
# asked through their emulator's wrapper.
run_ctest() {
    local dir=$1 name=${2:-$1} tmp log status=0 failed not_run left problems=() candidate probe= runtime
    local leave_out=() need_root home_writers
    shift $(($# < 2 ? $# : 2))
    [ $# -gt 0 ] || set -- --preset "$dir"
    tmp=$(mktemp -d -t vellarno-tests.XXXXXX)
    # An interrupted run removes it too, from its exit commands (where the
    # script that sources this has them: tools/signals.sh).
    if declare -F at_exit >/dev/null; then at_exit remove_tests_tmp "$tmp"; fi
    log=$dir/Testing/check.log
    mkdir -p "$dir/Testing"
    for candidate in "$dir/emulated/sdl_linked_version" "$dir/tests/sdl_linked_version"; do
        if [ -x "$candidate" ]; then probe=$candidate; break; fi
    done
    if [ -n "$probe" ]; then
        runtime=$(sdl_runtime "$probe") || { fails "cannot tell which SDL 1.2 the programs load"; return 1; }
        if [ "$runtime" = classic ]; then
            echo "the programs load classic SDL $("$probe"): the tests for the layer over SDL2 (label layer) are not selected"
            leave_out+=(layer)
        fi
    fi
    # As a plain user, the tests that need root (label root) are not
    # selected; which they are goes to the summary (left_out, where the
    # caller has it).
    if [ "$(id -u)" -ne 0 ]; then
        leave_out+=(root)
        need_root=$(ctest "$@" -N -L '^root$' -FA '.*' 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ') || need_root=
        if [ -n "$need_root" ]; then
            echo "this runs as $(id -un), not as root: the tests that need root (label root) are not selected: $need_root"
            ! declare -F left_out >/dev/null || left_out "the tests that need root, as this runs as $(id -un): ${need_root% }"
        fi
    fi
    [ ${#leave_out[@]} -eq 0 ] || set -- "$@" -LE "^($(IFS='|'; echo "${leave_out[*]}"))\$"
    : >"$log"
    progress --quiet-while "$log" --note running_tests "tests" ctest_logged "$tmp" "$log" "$@" ||
        status=$?
    # ctest's closing lists: "  12 - x11.look (Failed)", one test a line.
    failed=$(awk '/^The following tests FAILED:/ { on = 1; next }
        on && /^[[:space:]]*[0-9]+ - / { sub(/^[[:space:]]*[0-9]+ - /, ""); print; next }
        { on = 0 }' "$log" | grep -v ' (\(Skipped\|Not Run\|Disabled\))$' || true)
    not_run=$(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(Skipped\|Not Run\|Disabled\))$/\1 (\2)/p' "$log" | sort -u)
    # Where $HOME is read-only for the stage (tools/check's home view), the
    # failed tests whose output says they were refused a write there.
    home_writers=
    if [ -n "$failed" ] && [ -n "${CHECK_HOME_VIEW:-}" ]; then
        home_writers=$(awk -v home="$(realpath -m -- "$HOME")/" '
            /Test +#[0-9]+: / { cur = ""
                if ($0 ~ /\*\*\*|Timeout/) { cur = $0; sub(/.*Test +#[0-9]+: /, "", cur); sub(/ .*/, "", cur) }
                next }
            /^ *Start +[0-9]+: / { cur = ""; next }
            cur != "" && index($0, home) && /Read-only file system/ { print cur }' "$log" | sort -u | tr '\n' ' ')
    fi
    left=$(find "$tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')
    rm -rf "$tmp"
    [ -n "$failed" ] && problems+=("tests that failed: ${failed//$'\n'/, }") ||
        { [ "$status" -eq 0 ] || problems+=("ctest failed (status $status)"); }
    [ -z "$home_writers" ] || problems+=("of those, wrote into $HOME, which is read-only for the tests: ${home_writers% }")
    [ -z "$not_run" ] || problems+=("tests that did not run, so did not pass: ${not_run//$'\n'/, }")
    [ -z "$left" ] || problems+=("left in the tests' TMPDIR: ${left//$'\n'/, }")
    if [ ${#problems[@]} -gt 0 ]; then
        printf '== %s: FAILED\n' "$name" >&2
        printf '   %s\n' "${problems[@]}" >&2
        fails "${problems[@]}"
        return 1
    fi
    echo "== $name: every test passed, nothing left in TMPDIR"
}

# remove_tests_tmp DIR: removes the tests' TMPDIR. When the run has been
# ended, the tests' own exit traps may still be removing their folders in
# it for a moment: a removal that a file appearing meanwhile made fail is
# tried again, for at most 10 s.
remove_tests_tmp() {
    local tries=50
    until rm -rf -- "$1" 2>/dev/null || [ $((tries -= 1)) -eq 0 ]; do
        sleep 0.2
    done
}

# ctest_logged TMPDIR LOG CTEST-ARG...: ctest on every core, its output
# shown and kept in LOG. What tools/check tells its own tools (where a
# stage's problems go, where packages are installed from) is not the
# tests': a tool a test runs on purpose to fail must not fail the stage.
# A plain user's tools/check that can give the tests a read-only home
# (CHECK_HOME_VIEW=tests) runs ctest in it.
ctest_logged() {
    local tmp=$1 log=$2 view=()
    shift 2
    [ "${CHECK_HOME_VIEW:-}" != tests ] ||
        view=(unshare --user --map-root-user --mount "$CTEST_TOOLS/check" --read-only-home --as "$(id -u):$(id -g)")
    TMPDIR=$tmp env -u VELLARNO_PROBLEMS -u VELLARNO_INSTALL_FROM -u CHECK_HOME_VIEW \
        "${view[@]}" ctest "$@" -j "$(nproc)" 2>&1 | tee "$log"
}
# running_tests: the tests that ctest's log (run_ctest's) shows started and
# not yet ended, and where the log is.
running_tests() {
    local running
    running=$(awk '$1 == "Start" { run[$3] = 1 } $2 == "Test" && $3 ~ /^#/ { delete run[$4] }
        END { for (name in run) printf "%s ", name }' "$log")
    echo "running: ${running:-none} (log: $log)"
}
