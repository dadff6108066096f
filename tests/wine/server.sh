# server.sh - sourced by the wine scripts after the harness: where wine
# keeps its server's socket, so that it never outlives the test.
#
#   WINE_MAJOR            wine's major version
#   wine_server_env       sets TMPDIR for wine, once WORK exists
#   forget_wine_server    once every server of WINEPREFIX's copies has
#                         ended: removes the folder they kept sockets in
#
# Wine keeps the socket in a folder TMPDIR/wine-XXXXXX that it makes at
# the prefix's first start and names in the prefix's file "wineserver";
# the copies of the template share that name, each with a server folder of
# its own inside. Wine 8 takes a TMPDIR of the test's own, which holds it.
# Wine 10 aborts at its start whenever TMPDIR is set at all ("free():
# invalid pointer"), so there it runs without, the folder lands in /tmp,
# and forget_wine_server removes it once the template goes.

WINE_MAJOR=$(wine --version) || fail "wine --version failed"
WINE_MAJOR=${WINE_MAJOR#wine-}
WINE_MAJOR=${WINE_MAJOR%%.*}

wine_server_env() {
    if [ "$WINE_MAJOR" -ge 10 ]; then
        unset TMPDIR
    else
        export TMPDIR=$WORK/tmp
        mkdir -p "$TMPDIR"
    fi
}

forget_wine_server() {
    local file=$WINEPREFIX/wineserver name
    [ -f "$file" ] || return 0
    name=$(cat "$file")
    case $name in
        wine-??????) rm -rf "${TMPDIR:-/tmp}/$name" ;;
    esac
}
