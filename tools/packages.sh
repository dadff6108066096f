# packages.sh - sourced by the tools that install what they need: the
# packages of the groups in tests/needs, installed through sudo when not root.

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
    # Wait for another apt run to finish rather than fail on its lock.
    local lock=(-o DPkg::Lock::Timeout=600)
    as_installer apt-get "${lock[@]}" update
    as_installer env DEBIAN_FRONTEND=noninteractive \
        apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
}

# as_installer CMD...: runs CMD as packages are installed: through sudo
# when not root. Under tools/check, whose stages run in a mount namespace
# of their own with $HOME read-only, in tools/check's namespace (process
# VELLARNO_INSTALL_FROM), where what the packages' scripts do to root's
# home (systemd-tmpfiles making ~/.ssh) is allowed, and is no test's
# doing; only from the same root: inside a Debian root of the stage's, apt
# installs there.
as_installer() {
    local from=${VELLARNO_INSTALL_FROM:-}
    if [ "$(id -u)" -ne 0 ]; then
        sudo "$@"
    elif [[ $from =~ ^[0-9]+$ ]] && [ "/proc/$from/root" -ef / ] &&
        [ "$(readlink "/proc/$from/ns/mnt" 2>/dev/null)" != "$(readlink /proc/self/ns/mnt)" ]; then
        nsenter --target "$from" --mount --root --wd "$@"
    else
        "$@"
    fi
}

# The table of what each group needs, beside this file's folder.
PACKAGES_NEEDS=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/needs

# packages_for GROUP...: sets PACKAGES to the Debian packages of the groups
# in tests/needs, each once, in the table's order, with the groups they take
# in (@OTHER). A package asked for both plain and as PACKAGE:ARCH is given
# once, as PACKAGE:ARCH. A group the table does not have is an error.
packages_for() {
    local out
    out=$(awk -v asked="$*" '
        function take(group,   i) {
            if (group in taken) return
            taken[group] = 1
            if (!(group in rows)) { print "tests/needs has no group " group > "/dev/stderr"; bad = 1; return }
            for (i = 1; i <= rows[group]; i++) {
                pkg = row[group, i]
                if (pkg ~ /^@/) take(substr(pkg, 2))
                else if (!(pkg in seen)) { seen[pkg] = 1; order[++n] = pkg }
            }
        }
        /^[[:space:]]*(#|$)/ { next }
        { rows[$1]++; row[$1, rows[$1]] = $2 }
        END {
            ngroups = split(asked, groups, " ")
            for (g = 1; g <= ngroups; g++) take(groups[g])
            if (bad) exit 1
            for (i = 1; i <= n; i++) if (order[i] ~ /:/) { base = order[i]; sub(/:.*/, "", base); arch[base] = 1 }
            for (i = 1; i <= n; i++) if (!(order[i] in arch)) print order[i]
        }' "$PACKAGES_NEEDS") || return 1
    PACKAGES=()
    [ -z "$out" ] || mapfile -t PACKAGES <<<"$out"
}

# install_for GROUP...: installs what is missing of the groups' packages.
install_for() {
    packages_for "$@" && install_packages "${PACKAGES[@]}"
}
