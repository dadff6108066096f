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
#   flags_can_carry DIR      whether compiler flags can name DIR (no space,
#                            quote, backslash, $ or backquote in its path)
#   release_commit           the commit checked out in the current folder,
#                            of which a release is made; status 1 where the
#                            tree has none (no git, no checkout of its own,
#                            no commit: the source archive), 2 where git
#                            refuses the tree (another user's), with git's
#                            own words and what to do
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

# A folder named in CFLAGS (-ffile-prefix-map) is split at its spaces by
# the build systems and read by the shell in their rules.
flags_can_carry() {
    if [[ $1 == *[[:space:]\'\"\\\$\`]* ]]; then
        echo "the checkout's path ($1) holds a space, a quote or one of \\ \$ \`, which the compilers' flags cannot carry; run it through a link whose path holds none (ln -s \"$1\" /tmp/vellarno, then from /tmp/vellarno)" >&2
        return 1
    fi
}

release_commit() {
    local out owner
    if ! command -v git >/dev/null; then
        echo "git is not installed, so this tree has no commit to release" >&2
        return 1
    fi
    if ! out=$(git rev-parse --show-toplevel 2>&1); then
        if [[ $out == *"not a git repository"* ]]; then
            echo "this tree is no git checkout (a source archive): it has no commit to release" >&2
            return 1
        fi
        # git's own words: another user's checkout is "dubious ownership",
        # with the exception that would let it in.
        owner=$(stat -c %U "$(pwd -P)" 2>/dev/null) || owner="another user"
        if [[ $out == *"dubious ownership"* ]]; then
            echo "git refuses this tree, which belongs to $owner: run this as $owner, or, if you trust the tree, add the exception that git names below" >&2
        else
            echo "git refuses this tree, in its words below" >&2
        fi
        printf '%s\n' "$out" >&2
        return 2
    fi
    if [ "$out" != "$(pwd -P)" ]; then
        echo "this tree is no git checkout of its own (it lies inside $out, as an unpacked source archive may): it has no commit to release" >&2
        return 1
    fi
    git rev-parse --verify --quiet HEAD || {
        echo "this git checkout has no commit yet: there is nothing to release" >&2
        return 1
    }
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
