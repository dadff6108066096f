#!/bin/bash
# reproducible.sh WORKDIR - two releases of the commit checked out here,
# made by tools/release in two clones one after the other, must be the same
# bytes. The first is made in WORKDIR/first; the second in a folder of
# another name and depth (WORKDIR/elsewhere/second-run), in another time
# zone, locale and umask, and, run as root, by another user (nobody, with a
# home of its own): neither the builder's uid and gid nor the folder may
# reach the files. Where a file differs, diffoscope says how. Before that,
# tools/release must refuse a tree with uncommitted changes. Each release
# may take RELEASE_TIMEOUT seconds (default 900).
source "$(dirname "$0")/../lib/harness.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/progress.sh"
work=$(mkdir -p "$1" && readlink -f "$1")
limit=${RELEASE_TIMEOUT:-900}

if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
    echo "note: the tree has uncommitted changes; this checks the release of its last commit"
fi
runs=(first elsewhere/second-run)
rm -rf "${work:?}/first" "${work:?}/elsewhere"
for run in "${runs[@]}"; do
    mkdir -p "$(dirname "$work/$run")"
    git clone --quiet --no-local "$top" "$work/$run"
    git -C "$work/$run" checkout --quiet --detach "$(git -C "$top" rev-parse HEAD)"
done
# The second release's builder: as root, nobody, who owns its clone and a
# home of its own. The clone lies in the checkout, whose folders another
# user may not be let into (a checkout in /root): nobody sees it at /mnt,
# where it is bound in a mount namespace of the release's own, made
# private by tools/debroot, so that nothing outside changes. A capability
# would not do: git, cmake and others ask access(2) whether a path may be
# entered, and access ignores a plain user's capabilities. dirs: where
# each run's clone lies, as its builder sees it.
builder=()
declare -A dirs=([first]="$work/first" [elsewhere/second-run]="$work/elsewhere/second-run")
if [ "$(id -u)" -eq 0 ]; then
    mkdir "$work/elsewhere/home"
    chown -R nobody:nogroup "$work/elsewhere"
    home=/mnt/home
    builder=(unshare --mount --propagation unchanged "$top/tools/debroot" private /mnt
        sh -c 'mount --bind "$0" /mnt && exec "$@"' "$work/elsewhere"
        setpriv --reuid=nobody --regid=nogroup --clear-groups
        env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config"
        XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state")
    dirs[elsewhere/second-run]=/mnt/second-run
else
    echo "note: not root, so both releases are $(id -un)'s: another builder's uid and gid are not checked"
fi

# A changed tracked file: refused, with the reason, and nothing made.
echo "# changed" >>"$work/first/README.md"
if (cd "$work/first" && tools/release) >"$work/refused.log" 2>&1; then
    cat "$work/refused.log" >&2
    fail "tools/release made a release of a tree with uncommitted changes"
fi
grep -q 'uncommitted changes' "$work/refused.log" ||
    { cat "$work/refused.log" >&2; fail "tools/release refused without saying why"; }
[ ! -e "$work/first/dist" ] || fail "tools/release refused but left dist/ behind"
git -C "$work/first" checkout --quiet -- README.md
echo "a tree with uncommitted changes is refused"

# release_in DIR MASK BUILDER...: tools/release in the clone at DIR (as
# BUILDER sees it), under that umask, run by BUILDER (a command that runs
# the rest as another user and environment).
release_in() {
    local dir=$1 mask=$2
    shift 2
    umask "$mask" && "$@" sh -c 'cd "$0" && exec timeout "$1" tools/release' "$dir" "$limit"
}
for run in "${runs[@]}"; do
    start=$SECONDS
    status=0
    case $run in
        first) mask=022 env=(env TZ=UTC0) who=$(id -un) ;;
        *) mask=077 env=("${builder[@]}" env TZ=Pacific/Kiritimati LANG=de_DE.UTF-8 LC_ALL=)
            who=$(id -un)
            [ ${#builder[@]} -eq 0 ] || who=nobody ;;
    esac
    where=$work/$run
    [ "${dirs[$run]}" = "$where" ] || where+=" (seen at ${dirs[$run]})"
    echo "-- release in $where, by $who (log: $work/$run.log)"
    progress "tools/release" release_in "${dirs[$run]}" "$mask" "${env[@]}" >"$work/$run.log" 2>&1 ||
        status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$work/$run.log" >&2
        [ "$status" -eq 124 ] && fail "tools/release did not finish within $limit s (log: $work/$run.log)"
        fail "tools/release failed with status $status (log: $work/$run.log)"
    fi
    echo "took $((SECONDS - start)) s"
    (cd "$work/$run/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files in $run/dist"
done

a=$work/first/dist b=$work/${runs[1]}/dist
if cmp -s "$a/SHA256SUMS" "$b/SHA256SUMS"; then
    cat "$a/SHA256SUMS"
    echo "PASS: the two releases are the same bytes"
    exit 0
fi
echo "the two releases differ:" >&2
diff "$a/SHA256SUMS" "$b/SHA256SUMS" >&2 || true
files=$( (cd "$a" && ls; cd "$b" && ls) | LC_ALL=C sort -u)
for file in $files; do
    if [ "$file" = SHA256SUMS ]; then
        continue
    elif [ ! -e "$a/$file" ] || [ ! -e "$b/$file" ]; then
        echo "== $file is made by one run only" >&2
    elif ! cmp -s "$a/$file" "$b/$file"; then
        echo "== $file differs; diffoscope says:" >&2
        timeout "$(scaled 600)" diffoscope --text "$work/$file.diff" "$a/$file" "$b/$file" >/dev/null 2>&1 || true
        sed -n 1,150p "$work/$file.diff" >&2
    fi
done
fail "the two releases of one commit differ (full reports in $work/*.diff)"
