#!/bin/bash
# session.sh PROGRAM SDL_RUNTIME CASE - the demo on a Wayland desktop (a
# private headless sway), natively or through XWayland. Each run is checked
# for the driver SDL chose (the shell of its window in sway's tree), the
# window's geometry, a picture that moves inside it and the program's
# threads, and the runs end three ways, each on the same sway: a key
# (wtype) and sway's close (swaymsg kill), each with status 0, and then
# sway itself going away, which ends the run within END_LIMIT, with 0 on
# SDL's Wayland driver and 1 on its X11 one (Xlib's fatal I/O error).
#
#   CASE                  DISPLAY   WAYLAND_DISPLAY  SDL_VIDEODRIVER  argument  driver
#   native                -         sway's           wayland          -         wayland
#   native_full_screen    -         sway's           wayland          word      wayland
#   wayland_only          -         sway's           -                -         wayland
#   xwayland              XWayland  -                -                -         x11
#   xwayland_full_screen  XWayland  -                -                word      x11
#   both                  XWayland  sway's           -                -         x11
#
# Threads: under X11 (XWayland) a window is flipped by SDL2's software
# renderer on the program's one thread. SDL2's Wayland driver has no window
# framebuffer for that renderer to draw into, so there SDL2 takes its
# accelerated renderer whatever the program asks for: OpenGL, here Mesa's
# software rasteriser on threads of its own, in full screen too. Full
# screen through XWayland takes the software renderer as well: XWayland's
# OpenGL here is Mesa's software one (no GPU, so no glamor), which the
# program asks the display about before SDL starts.
source "$(dirname "$0")/common.sh" # takes PROGRAM SDL_RUNTIME off the arguments
case=$1

xwayland= display= wayland= driver= args=()
case $case in
native) wayland=yes driver=wayland ;;
native_full_screen) wayland=yes driver=wayland args=(word) ;;
wayland_only) wayland=yes ;;
xwayland) xwayland=yes display=yes ;;
xwayland_full_screen) xwayland=yes display=yes args=(word) ;;
both) xwayland=yes display=yes wayland=yes ;;
*) fail "unknown case $case" ;;
esac
if [ -n "$display" ]; then
    shell=xwayland gone_status=1 threads=one
else
    shell=xdg_shell gone_status=0 threads=many
fi

start_sway ${xwayland:+xwayland}
settings=()
[ -z "$display" ] || settings+=(DISPLAY="$SWAY_DISPLAY")
[ -z "$wayland" ] || settings+=(WAYLAND_DISPLAY="$SWAY_WAYLAND")
[ -z "$driver" ] || settings+=(SDL_VIDEODRIVER="$driver")
LAUNCHER=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
    -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION "${settings[@]}")

# The window as sway lays it out: a window run's surface is 800 x 600
# (sway may tile it larger, and SDL2 then scales the picture to the tile);
# a full-screen run covers the whole output.
laid_out() {
    wait_sway_window
    if [ ${#args[@]} -eq 0 ]; then
        [ "$(node '"\(.fullscreen_mode) \(.geometry.width)x\(.geometry.height)"')" = "0 800x600" ]
    else
        [ "$(node '"\(.fullscreen_mode) \(.rect.x),\(.rect.y) \(.rect.width)x\(.rect.height)"')" = "1 0,0 1024x768" ]
    fi
}
moving() {
    sway_shot "$WORK/a.png"
    sleep 0.2
    sway_shot "$WORK/b.png"
    ! same_pixels "$WORK/a.png" "$WORK/b.png"
}

# one_run ENDING: a run, checked, then ended by key, close or compositor.
# It starts once the last run's window has left the screen.
one_run() {
    local ending=$1 got
    echo "run ended by $ending"
    wait_sway_bare
    start_demo "${args[@]}"
    wait_sway_window
    got=$(node .shell)
    [ "$got" = "$shell" ] || fail "the window's shell is $got, expected $shell"
    poll 5 laid_out || fail "the window is laid out as $(node '{fullscreen_mode, rect, geometry}' | tr -d ' \n')"
    poll 5 moving || fail "the picture inside the window did not change"
    got=$(program_threads)
    echo "threads: $got"
    case $threads in
    one) [ "$got" -eq 1 ] || fail "$got threads, expected the program's one" ;;
    many) [ "$got" -gt 1 ] || fail "one thread, expected SDL2's accelerated renderer" ;;
    esac
    case $ending in
    key)
        sway_key
        wait_end 0
        ;;
    close)
        swaymsg "[con_id=$(node .id)] kill" >/dev/null || fail "swaymsg kill"
        wait_end 0
        ;;
    compositor)
        stop_sway
        LIST_WINDOWS=: wait_end "$gone_status"
        ;;
    esac
}

one_run key
one_run close
one_run compositor
echo PASS
