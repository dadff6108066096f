# The demo on Wayland, on the SDL 1.2 layer over SDL2 (classic SDL 1.2 has
# no Wayland driver): runs in a private headless sway, natively and through
# XWayland, and starts where no display answers. Each test starts its own
# compositor, so they run in parallel.
#
# The tests carry the label "layer": tools/check selects them only where
# the programs load the layer (on Debian 12 the compat stage, on Debian 13
# every stage), and ctest -LE layer leaves them out by hand. The shape
# cases, full screen through XWayland, run on either runtime and carry no
# label.
vellarno_tests_need(wayland)
if(NOT wayland_TESTS)
  return()
endif()

enable_language(C)

set(wayland_dir ${CMAKE_CURRENT_LIST_DIR}/wayland)

# Preloaded under the demo: paints every frame white before its flip.
add_library(wayland_white_frame MODULE ${wayland_dir}/white_frame.c)
target_include_directories(wayland_white_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lib
  $<TARGET_PROPERTY:SDL::SDL,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(wayland_white_frame PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(wayland_white_frame PRIVATE -Wall -Wextra)

# wayland_test(NAME SCRIPT [ARG...]): runs SCRIPT with the demo and
# sdl_linked_version (which SDL 1.2 the dynamic linker loads), then ARGs.
function(wayland_test name script)
  add_test(NAME wayland.${name}
    COMMAND bash ${wayland_dir}/${script} $<TARGET_FILE:vellarno>
            $<TARGET_FILE:sdl_linked_version> ${ARGN})
  set_tests_properties(wayland.${name} PROPERTIES TIMEOUT 120 LABELS layer)
endfunction()

# On SDL2's Wayland driver (the first three cases) SDL2 and Mesa's EGL keep
# allocations to the end of the process, Mesa's in modules that are unloaded
# before LeakSanitizer reports, so no suppression can name them: a sanitized
# build leaves those cases out. The program's own code runs the same on
# every driver, and the sanitized build runs it through XWayland here and
# under X11 in the x11 group.
set(wayland_sessions xwayland xwayland_full_screen both)
if(NOT VELLARNO_SANITIZE)
  list(PREPEND wayland_sessions native native_full_screen wayland_only)
endif()
foreach(case ${wayland_sessions})
  wayland_test(session.${case} session.sh ${case})
endforeach()

# Full screen through XWayland keeps the picture's shape on either runtime,
# classic SDL 1.2 too: no label, so every stage runs them.
foreach(case full_screen user_vidmode)
  add_test(NAME wayland.shape.${case}
    COMMAND bash ${wayland_dir}/shape.sh $<TARGET_FILE:vellarno>
            $<TARGET_FILE:sdl_linked_version> $<TARGET_FILE:wayland_white_frame> ${case})
  set_tests_properties(wayland.shape.${case} PROPERTIES TIMEOUT 120)
endforeach()

foreach(case nowhere nowhere_wayland nowhere_x11 dead_display)
  wayland_test(no_display.${case} no_display.sh ${case})
endforeach()
