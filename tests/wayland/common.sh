# common.sh - sourced by the Wayland tests: the harness (tests/lib), a
# private headless sway, and the demo's window as the compositor sees it.
#
# Every script is called as  SCRIPT PROGRAM SDL_RUNTIME [ARG...]  and
# sources this file without arguments: it takes the first two off the
# script's arguments and sets PROG. The tests are for the SDL 1.2 layer
# over SDL2: classic SDL 1.2 has no Wayland driver. A script that runs
# through XWayland alone, on either runtime, sets EITHER_RUNTIME=yes before
# it sources this file.
#
#   start_sway [xwayland]   a headless sway with one output, SWAY_OUTPUT
#                           (1024x768 unless set before), and
#                           with xwayland XWayland started at once; sets
#                           SWAY_WAYLAND (its socket's name), SWAY_DISPLAY
#                           (XWayland's) and exports XDG_RUNTIME_DIR, a
#                           private folder, and SWAYSOCK; as root, sway
#                           and XWayland run as nobody
#   stop_sway               ends it (SIGTERM) and waits for it
#   wait_sway_window        until sway shows the demo's window; its node of
#                           sway's tree in $WORK/node.json
#   node FILTER             jq FILTER applied to that node
#   sway_shot FILE          a PNG of the window's area on the output
#   wait_sway_bare          until the output shows no window at all
#   sway_key                a space key, sent until the run ends
source "$(dirname "${BASH_SOURCE[0]}")/../lib/harness.sh"

PROG=$1
SDL_RUNTIME=$2
shift 2

RUNTIME=$(sdl_runtime "$SDL_RUNTIME") || fail "cannot read the SDL version"
echo "SDL runtime: $RUNTIME"
[ "$RUNTIME" = compat ] || [ -n "${EITHER_RUNTIME:-}" ] ||
    fail "these tests need the SDL 1.2 layer over SDL2; classic SDL 1.2 has no Wayland driver (tools/check runs them only where the programs load the layer)"

# The demo's windows, for the harness's wait_end: the nodes of sway's tree
# that bear its caption.
LIST_WINDOWS=sway_windows
sway_windows() {
    local tree
    tree=$(swaymsg -t get_tree) || fail "swaymsg get_tree"
    jq -r --arg caption "$CAPTION" '.. | objects | select(.name? == $caption and .pid? != null) | .id' <<<"$tree"
}

SWAY_PID=
SWAY_WAYLAND=
SWAY_DISPLAY=
start_sway() {
    local xwayland=${1:-} launch=()
    export XDG_RUNTIME_DIR=$WORK/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    {
        echo "output * resolution ${SWAY_OUTPUT:-1024x768}"
        if [ -n "$xwayland" ]; then echo "xwayland force"; else echo "xwayland disable"; fi
    } >"$XDG_RUNTIME_DIR/sway.conf"
    # As root, sway runs as nobody: sway before 1.8 refuses to run as root,
    # and a user namespace, the other way round that, is refused inside a
    # chroot. nobody owns the runtime folder, where sway and XWayland make
    # their sockets; to reach it past WORK and the tests' TMPDIR, which
    # only root may enter, sway keeps CAP_DAC_READ_SEARCH as an ambient
    # capability (it lets it read and search, nothing more). The log is
    # opened here, by root, and sway's commands run in the runtime folder.
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody: "$XDG_RUNTIME_DIR"
        launch=(setpriv --reuid=nobody --regid=nogroup --clear-groups
            --inh-caps=+dac_read_search --ambient-caps=+dac_read_search)
    fi
    (cd "$XDG_RUNTIME_DIR" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        "${launch[@]}" sway -c "$XDG_RUNTIME_DIR/sway.conf") >"$WORK/sway.log" 2>&1 &
    SWAY_PID=$!
    at_exit stop_sway
    FAIL_SHOWS+=("$WORK/sway.log")
    sway_up() {
        kill -0 "$SWAY_PID" 2>/dev/null || fail "sway ended at its start"
        local socket
        for socket in "$XDG_RUNTIME_DIR"/sway-ipc.*.sock "$XDG_RUNTIME_DIR"/wayland-*[0-9]; do
            [ -S "$socket" ] || return 1
        done
        SWAYSOCK=$(echo "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
        SWAY_WAYLAND=$(basename "$(echo "$XDG_RUNTIME_DIR"/wayland-*[0-9])")
        export SWAYSOCK
        swaymsg -t get_outputs >/dev/null 2>&1
    }
    poll 20 sway_up || fail "sway did not answer within 20 s"
    [ -n "$xwayland" ] || return 0
    # XWayland's display is in sway's environment, which its commands get;
    # they write into the runtime folder, sway's own, whatever WORK's name.
    # An XWayland of nobody's lets in nobody alone: root, who runs the
    # demo, is let in first.
    local grant=
    [ -z "${launch[*]}" ] || grant='xhost +si:localuser:root >xhost.log 2>&1 && '
    swaymsg exec "${grant}printenv DISPLAY >display.tmp && mv display.tmp display" >/dev/null ||
        fail "swaymsg exec"
    FAIL_SHOWS+=("$XDG_RUNTIME_DIR/xhost.log")
    xwayland_up() {
        [ -s "$XDG_RUNTIME_DIR/display" ] || return 1
        SWAY_DISPLAY=$(cat "$XDG_RUNTIME_DIR/display")
        xdpyinfo -display "$SWAY_DISPLAY" >/dev/null 2>&1
    }
    poll 20 xwayland_up || fail "XWayland did not answer within 20 s"
}
stop_sway() {
    [ -z "$SWAY_PID" ] || end_helper "$SWAY_PID"
    SWAY_PID=
}

wait_sway_window() {
    shown() {
        running || fail_ended "before its window appeared"
        local tree
        tree=$(swaymsg -t get_tree) || fail "swaymsg get_tree"
        jq --arg caption "$CAPTION" \
            'first(.. | objects | select(.name? == $caption and .pid? != null))' \
            <<<"$tree" >"$WORK/node.json" || fail "jq"
        [ -s "$WORK/node.json" ]
    }
    poll "$WINDOW_LIMIT" shown || fail "sway showed no window with the caption within $WINDOW_LIMIT s"
}

node() {
    jq -r "$1" "$WORK/node.json" || fail "jq $1"
}

sway_shot() {
    WAYLAND_DISPLAY=$SWAY_WAYLAND timeout "$(scaled 10)" grim -g "$(node '"\(.rect.x),\(.rect.y) \(.rect.width)x\(.rect.height)"')" "$1" \
        2>"$WORK/grim.log" || fail "grim failed: $(cat "$WORK/grim.log")"
}

# wait_sway_bare: until the whole output is of one colour, sway's bare
# background, for at most END_LIMIT seconds. A window that has gone from
# sway's tree can stay on the screen a while longer: sway 1.7 shows its last
# picture until the transaction that removes it is applied, and that waits
# for the gone client's answer until its timeout (200 ms). A window that
# maps meanwhile is held behind that transaction, and a full-screen one can
# then be left at its own 800 x 600 in the corner of the output (README,
# Known problems). The runs start on a bare desktop, as a user's would.
wait_sway_bare() {
    bare() {
        local count
        WAYLAND_DISPLAY=$SWAY_WAYLAND timeout "$(scaled 10)" grim "$WORK/output.png" \
            2>"$WORK/grim.log" || fail "grim failed: $(cat "$WORK/grim.log")"
        count=$(convert "$WORK/output.png" -format %k info:) || fail "convert $WORK/output.png"
        [ "$count" = 1 ]
    }
    poll "$END_LIMIT" bare || fail "the output still showed a window $END_LIMIT s after the last one had gone"
}

# sway_key: wtype types into the focused window through a virtual
# keyboard of its own, which the headless seat takes on some time after
# sway starts; until then a key is lost. So the key is sent again until
# the run ends, for at most END_LIMIT seconds.
sway_key() {
    ended() { ! running; }
    key_ends_it() {
        WAYLAND_DISPLAY=$SWAY_WAYLAND timeout "$(scaled 5)" wtype -s 100 -k space || fail "wtype"
        poll 1 ended
    }
    poll "$END_LIMIT" key_ends_it || fail "the demo did not end on a key within $END_LIMIT s"
}
