# common.sh - sourced by the tests of the project's own tools (tools/debroot,
# tools/check, bench/run): the harness, the tools' paths, and for those
# that mount, a mount namespace of the test's own, so that nothing it
# mounts can outlive it or show outside.
#
# Sourced with --own-mounts (a test that mounts), it first reruns the test
# in a mount namespace of its own, before the harness makes anything.
#
#   stand_in_root DIR      a root as debroot make marks one, with this
#                          system's /usr bound in by `debroot run --bind`
#   wait_session_empty SID SECONDS   until no process of session SID runs
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DEBROOT=$TOP/tools/debroot

if [ "${1:-}" = --own-mounts ] && [ -z "${TOOLS_TEST_OWN_MOUNTS:-}" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: mounts need root"; exit 77; }
    export TOOLS_TEST_OWN_MOUNTS=1
    exec unshare --mount --propagation unchanged \
        "$DEBROOT" private "${TMPDIR:-/tmp}" bash "$0"
fi

source "$TOP/tests/lib/harness.sh"
source "$TOP/tools/signals.sh" --functions-only

stand_in_root() {
    mkdir -p "$1"/{etc,usr/bin,proc,dev,sys,tmp}
    echo "a stand-in root for a test" >"$1/etc/debroot"
    # run wants env in the root; the bound /usr brings the real one.
    install -m 0755 /dev/null "$1/usr/bin/env"
    local dir
    for dir in bin sbin lib lib64; do
        ln -s "usr/$dir" "$1/$dir"
    done
}
# The stand-in's /usr and the folder the commands write in.
STAND_IN_BINDS=(--bind /usr:/usr)

wait_session_empty() {
    session_empty() { [ -z "$(session_processes "$1")" ]; }
    poll "$2" session_empty "$1"
}
