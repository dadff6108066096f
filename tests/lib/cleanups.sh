# cleanups.sh - the one stack of exit commands, sourced by the test harness
# (harness.sh) and by the tools' signal handling (tools/signals.sh), whose
# exit traps run it.
#
#   at_exit COMMAND      registers COMMAND, shell code run as it is
#   at_exit CMD ARG...   registers CMD with its ARGs, each one word
#                        whatever it holds (a path with spaces or quotes)
#   run_cleanups         runs what is registered, last registered first

# Sourced a second time (a test of the tools sources both), it keeps what
# is registered.
declare -p CLEANUPS >/dev/null 2>&1 || CLEANUPS=()
at_exit() {
    if [ $# -eq 1 ]; then
        CLEANUPS+=("$1")
    else
        CLEANUPS+=("$(printf '%q ' "$@")")
    fi
}
run_cleanups() {
    local i
    for ((i = ${#CLEANUPS[@]} - 1; i >= 0; i--)); do
        eval "${CLEANUPS[i]}"
    done
    CLEANUPS=()
}
