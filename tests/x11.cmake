# The demo as a user meets it: real runs in private Xvfb servers, looked at
# and driven from outside. Each test starts its own server, so they run in
# parallel.

find_package(X11 QUIET)
vellarno_tests_need(x11 FOUND X11_FOUND X11_Xfixes_FOUND)
if(NOT x11_TESTS)
  return()
endif()
enable_language(C)

set(x11_dir ${CMAKE_CURRENT_LIST_DIR}/x11)

# Looks at and pokes the X server: closes a window the way a window manager
# does, reads the cursor image and the pointer grab, watches for windows.
add_executable(window_xprobe ${x11_dir}/xprobe.c)
target_link_libraries(window_xprobe PRIVATE X11::X11 X11::Xfixes)

# Preloaded under the demo: keeps its first frame on the screen.
add_library(window_hold_first_frame MODULE ${x11_dir}/hold_first_frame.c)
target_include_directories(window_hold_first_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib
  $<TARGET_PROPERTY:SDL::SDL,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(window_hold_first_frame PRIVATE ${CMAKE_DL_LIBS})

# Preloaded under the demo: records the flip path's settings it set.
add_library(window_flip_settings MODULE ${x11_dir}/flip_settings.c)
target_include_directories(window_flip_settings PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib
  $<TARGET_PROPERTY:SDL::SDL,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(window_flip_settings PRIVATE ${CMAKE_DL_LIBS})

# Preloaded under the demo: takes the X server away inside a call of its
# start-up.
add_library(window_lose_server MODULE ${x11_dir}/lose_server.c)
target_include_directories(window_lose_server PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib
  $<TARGET_PROPERTY:SDL::SDL,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(window_lose_server PRIVATE ${CMAKE_DL_LIBS})

foreach(helper window_xprobe window_hold_first_frame window_flip_settings window_lose_server)
  target_compile_options(${helper} PRIVATE -Wall -Wextra)
endforeach()

# x11_test(NAME SCRIPT [ARG...]): runs SCRIPT with the demo, the probe
# and sdl_linked_version (which SDL 1.2 the dynamic
# linker loads: classic or the layer over SDL2), then ARGs.
# A cross build passes wrappers that run them through its emulator.
vellarno_runnable(x11_programs vellarno window_xprobe sdl_linked_version)
function(x11_test name script)
  add_test(NAME x11.${name}
    COMMAND bash ${x11_dir}/${script} ${x11_programs} ${ARGN})
  set_tests_properties(x11.${name} PROPERTIES TIMEOUT 90)
endfunction()

x11_test(look look.sh)
x11_test(fullscreen fullscreen.sh)

# By the demo's pixel size: 16 bits on a 16-bit screen, 32 on a 24-bit one.
foreach(bpp 16 32)
  if(bpp EQUAL 16)
    set(depth 16)
  else()
    set(depth 24)
  endif()
  x11_test(first_frame.${bpp} first_frame.sh
    $<TARGET_FILE:window_hold_first_frame> ${depth})
  x11_test(motion.${bpp} motion.sh ${depth})
endforeach()

# A window on a desktop that says its scale (Xft.dpi, GDK_SCALE).
foreach(case dpi_192 dpi_288 capped gdk_scale gdk_scale_one fractional user_scaling user_method)
  x11_test(hidpi.${case} hidpi.sh ${case})
endforeach()

foreach(case key close ignored)
  x11_test(input.${case} input.sh ${case})
endforeach()

# The flip's path on the layer over SDL2, by the program's threads and the
# settings it set. Not under an emulator: there the process is the
# emulator's, with threads of its own.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  foreach(case window render_opengl framebuffer_on full_screen full_screen_opengl foreign)
    x11_test(flip_path.${case} flip_path.sh $<TARGET_FILE:window_flip_settings> ${case})
  endforeach()
endif()

# How full screen is scaled: whole steps and only the renderer's colours.
x11_test(full_screen_steps full_screen_steps.sh)

# The X server gone while the demo runs. The SIGPIPE case finds the
# program's process by its executable, which under an emulator is the
# emulator's.
set(_cases window render_opengl full_screen)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  list(APPEND _cases sigpipe)
endif()
foreach(case ${_cases})
  x11_test(server_gone.${case} server_gone.sh ${case})
endforeach()

# The X server lost inside each call of the start-up, up to the first
# frame: gone (KILL) or no longer answering (STOP), in a window and in full
# screen.
foreach(signal KILL STOP)
  foreach(call SDL_Init SDL_GetVideoInfo SDL_SetVideoMode SDL_WM_SetCaption SDL_ShowCursor SDL_Flip)
    foreach(mode window full_screen)
      string(TOLOWER "${signal}" _how)
      x11_test(server_lost_at_start.${_how}.${call}.${mode} server_lost_at_start.sh
        $<TARGET_FILE:window_lose_server> ${signal} ${call} ${mode})
    endforeach()
  endforeach()
endforeach()
# A crash inside the mode's setting: with the server gone (as in Mesa's
# GLX), gone with its abstract socket's name taken by another listener,
# and with the server there.
foreach(signal CRASH CRASH_TAKEN LIVE_CRASH)
  string(TOLOWER "${signal}" _how)
  x11_test(server_lost_at_start.${_how}.SDL_SetVideoMode.full_screen server_lost_at_start.sh
    $<TARGET_FILE:window_lose_server> ${signal} SDL_SetVideoMode full_screen)
endforeach()

# A window the program did not make, named by SDL_WINDOWID, left as found.
# The run is ended by a signal to the program's process, found by its
# executable, which under an emulator is the emulator's.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  foreach(case root saver_root window)
    x11_test(foreign_window.${case} foreign_window.sh ${case})
  endforeach()
endif()

foreach(case driver mute depth8 depth30 mode)
  x11_test(startup.${case} startup.sh ${case})
endforeach()

foreach(case fallback by_name)
  x11_test(no_display.${case} no_display.sh ${case})
endforeach()
