# facts.sh - sourced by tools/, bench/ and tests/ (the tests through
# tests/lib/harness.sh): the facts about this tree and this machine that
# they share, each worked out here and nowhere else. Only functions; it
# sets no shell options.
#
#   sdl_runtime_of VERSION   "classic" or "compat" for an SDL 1.2 runtime
#                            version as SDL_Linked_Version reports it
#   sdl_runtime PROGRAM      the same for what PROGRAM (sdl_linked_version,
#                            or a wrapper that runs it) prints: the SDL 1.2
#                            that the dynamic linker loads
#   multiarch                this machine's multiarch triplet
#                            (x86_64-linux-gnu)
#   sdl_layer_dir            the folder of the SDL 1.2 layer's libSDL-1.2
#                            beside classic SDL (libsdl1.2-compat)
#   project_version [FILE]   the version in CMakeLists.txt's project() line,
#                            from FILE or the standard input
#   dsc_files DSC            the files a Debian .dsc lists, one a line
#   window_geometry ID       "X Y WIDTH HEIGHT" of an X window (xwininfo)
#   program_fact NAME [FILE] a fact of the program's own, as src/facts.h
#                            (or FILE) defines it: a string's text, a
#                            number, or the swarm colours as "R,G,B ..."
#
# Each prints its answer, or says on the standard error what it could not
# find and returns 1.

# Classic SDL 1.2 reports 1.2.15; the layer over SDL2 reports 1.2.50 and
# up.
sdl_runtime_of() {
    if ! [[ $1 =~ ^1\.2\.([0-9]+)$ ]]; then
        echo "'$1' is no SDL 1.2 version" >&2
        return 1
    fi
    if [ "${BASH_REMATCH[1]}" -ge 50 ]; then echo compat; else echo classic; fi
}
sdl_runtime() {
    local version
    version=$("$1") || { echo "$1 cannot tell the SDL version" >&2; return 1; }
    sdl_runtime_of "$version"
}

multiarch() {
    local triplet
    if command -v dpkg-architecture >/dev/null; then
        triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null) || triplet=
    fi
    if [ -z "${triplet:-}" ] && command -v gcc >/dev/null; then
        triplet=$(gcc -print-multiarch 2>/dev/null) || triplet=
    fi
    if [ -z "${triplet:-}" ]; then
        echo "cannot tell this machine's multiarch triplet: neither dpkg-architecture (dpkg-dev) nor gcc says it" >&2
        return 1
    fi
    echo "$triplet"
}
sdl_layer_dir() {
    local triplet
    triplet=$(multiarch) || return 1
    echo "/usr/lib/$triplet/sdl12-compat"
}

project_version() {
    local version
    version=$(sed -nE 's/^project\(vellarno VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' ${1:+"$1"})
    if [ -z "$version" ] || [[ $version == *$'\n'* ]]; then
        echo "CMakeLists.txt${1:+ ($1)} names no single project(vellarno VERSION x.y.z)" >&2
        return 1
    fi
    echo "$version"
}

# The Files: section: lines " MD5 SIZE NAME" until the next field.
dsc_files() {
    awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files && NF == 3 { print $3 }' "$1"
}

window_geometry() {
    local info
    info=$(xwininfo -id "$1") || return 1
    awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 }
        END { if (w == "" || h == "") exit 1; print x, y, w, h }' <<<"$info"
}

# src/facts.h keeps each definition on one line: #define NAME "TEXT",
# enum { NAME = NUMBER };, or the colours' #define NAME {R, G, B}, ....
program_fact() {
    local file=${2:-$(dirname "${BASH_SOURCE[0]}")/../src/facts.h} value
    value=$(sed -nE -e "s/^#define $1 \"(.*)\"\$/\1/p" -e "s/^enum \{ $1 = ([0-9]+) \};\$/\1/p" \
        -e "s/^#define $1 (\{[0-9, {}]*\})\$/\1/p" "$file") || value=
    if [ -z "$value" ] || [[ $value == *$'\n'* ]]; then
        echo "$file defines no single $1" >&2
        return 1
    fi
    if [[ $value == \{* ]]; then
        value=${value//, /,}
        value=${value//\},\{/ }
        value=${value//[\{\}]/}
    fi
    printf '%s\n' "$value"
}
