# packages.sh - sourced by tools/demo, tools/check and tools/web: installs Debian
# packages that are missing, through sudo when not root.

# package_installed NAME: whether dpkg has the package installed and
# configured. One whose triggers have yet to run (triggers-pending, or
# triggers-awaited: another apt run is busy with them) is in use already
# and counts as installed too.
package_installed() {
    case $(dpkg-query -W -f='${db:Status-Eflag} ${db:Status-Status}' "$1" 2>/dev/null) in
        "ok installed" | "ok triggers-pending" | "ok triggers-awaited") return 0 ;;
    esac
    return 1
}

install_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        package_installed "$pkg" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    # Wait for another apt run to finish rather than fail on its lock.
    local lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update
    $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
}

# What building and running the demo needs.
DEMO_PACKAGES=(cmake make g++ libsdl1.2-dev)

# What the tests and benchmarks need on top. xscreensaver's dconf-service
# needs a D-Bus session bus: dbus-x11 offers one without systemd (see
# WEB_PACKAGES).
TEST_PACKAGES=(
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick x11-utils libx11-dev libxfixes-dev tmux jwm
    sway wtype grim xwayland jq
    libsdl1.2-compat
    xscreensaver util-linux dbus-x11
    valgrind cppcheck clang-tidy
    desktop-file-utils lintian dpkg-dev file man-db librsvg2-bin appstream libxml2-utils mmdebstrap
    qemu-user
)

# What the Windows build (tools/windows) and its tests under wine need: the
# cross compiler, dpkg-source to unpack SDL 1.2's source package (and the
# Debian archive keyring its indexes are checked with), patch for the
# change to its entry glue (windows/sdlmain-wide-paths.patch), the NSIS installer
# maker, zip, and wine in a private X server, with the host compiler and X
# headers for the probe the window tests use.
WINDOWS_PACKAGES=(
    cmake make g++-mingw-w64-x86-64-win32
    dpkg-dev xz-utils debian-archive-keyring patch
    nsis zip unzip
    wine wine64
    gcc libc6-dev binutils libx11-dev libxfixes-dev
    xvfb xauth xdotool x11-utils imagemagick jwm
)

# What the arm64 build (tools/arm64) needs in its Debian 12 root: the cross
# compiler, SDL 1.2 and GoogleTest for arm64 (multiarch), qemu to run the
# programs, and the tools of the unit, window and package tests.
ARM64_PACKAGES=(
    cmake make g++-aarch64-linux-gnu
    libsdl1.2-dev:arm64 libgtest-dev:arm64 libx11-dev:arm64 libxfixes-dev:arm64
    qemu-user
    xvfb xauth xdotool x11-utils imagemagick tmux jwm
    dpkg-dev file lintian man-db librsvg2-bin
)

# What the browser build and its tests need: Emscripten (with its own SDL
# 1.2), Chromium for the tests (some of them headed, on Xvfb) and python3 to
# serve the page. tools/web adds
# Debian's nodejs and npm where no node or npm is present: Debian's npm
# conflicts with other builds of node. Chromium's dconf-service needs a
# D-Bus session bus, which apt would take from dbus-user-session, and with
# it systemd and systemd-sysv (the init system; systemd's first start also
# makes /root/.ssh) into a minimal system; dbus-x11 offers the bus without
# them.
WEB_PACKAGES=(cmake make emscripten chromium python3 xvfb dbus-x11)

# What tools/release needs besides the Windows build's packages, which
# tools/windows installs: git for the clone, the tools the Debian package's
# build asks for, Emscripten for the page, and diffoscope, which names what
# differs between two releases of one commit; its check reads the
# installer with 7z (p7zip-full).
RELEASE_PACKAGES=(
    git gzip tar coreutils
    cmake make g++ libsdl1.2-dev librsvg2-bin dpkg-dev file
    emscripten diffoscope p7zip-full unzip
)
