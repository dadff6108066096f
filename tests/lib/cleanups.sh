# cleanups.sh - the one stack of exit commands, sourced by the test harness
# (harness.sh) and by the tools' signal handling (tools/signals.sh), whose
# exit traps run it.
#
#   at_exit COMMAND...   registers COMMAND (one shell word list)
#   run_cleanups         runs what is registered, last registered first

# Sourced a second time (a test of the tools sources both), it keeps what
# is registered.
declare -p CLEANUPS >/dev/null 2>&1 || CLEANUPS=()
at_exit() {
    CLEANUPS+=("$*")
}
run_cleanups() {
    local i
    for ((i = ${#CLEANUPS[@]} - 1; i >= 0; i--)); do
        eval "${CLEANUPS[i]}"
    done
    CLEANUPS=()
}
