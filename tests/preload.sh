# preload.sh - sourced by tests that slip a library under the program.
#
#   LD_PRELOAD=$(preload_for PROGRAM LIB...) PROGRAM ...
#
# prints the LD_PRELOAD list for PROGRAM: the given libraries, preceded by
# the AddressSanitizer runtime when PROGRAM is built with it (the sanitizer
# refuses to start unless its runtime comes first).

preload_for() {
    local prog=$1 list lib
    shift
    list=$(ldd "$prog" 2>/dev/null | awk '/libasan\.so/ && !found { print $3; found = 1 }')
    for lib in "$@"; do
        list="${list:+$list:}$lib"
    done
    printf '%s\n' "$list"
}
