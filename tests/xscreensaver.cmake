# The demo as an xscreensaver display mode: real xscreensaver blanking and
# unblanking a private Xvfb with it, and the program run into windows of
# someone else's as xscreensaver's settings preview runs it. xscreensaver
# runs display modes only for an unprivileged user: the scripts run it, and
# so the mode, as nobody (setpriv, from util-linux). They watch the runs
# with the window tests' probe and the reliability tests' record of SDL
# calls, so they need both groups. They run it in a desktop session, with
# xscreensaver's helper on a session bus and a system bus of their own, and
# under mate-screensaver too.
vellarno_tests_need(xscreensaver FOUND x11_TESTS reliability_TESTS)
if(NOT xscreensaver_TESTS)
  return()
endif()

set(saver_dir ${CMAKE_CURRENT_LIST_DIR}/xscreensaver)
foreach(case blank sustained mate inhibit preview embedded window stale)
  add_test(NAME xscreensaver.${case}
    COMMAND bash ${saver_dir}/display_mode.sh $<TARGET_FILE:vellarno>
            $<TARGET_FILE:window_xprobe> $<TARGET_FILE:sdl_linked_version>
            $<TARGET_FILE:sdl_probe> ${case}
            ${CMAKE_BINARY_DIR}/packaging/screensavers/vellarno.desktop)
  set_tests_properties(xscreensaver.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endforeach()
# Label root: blanking runs the screen saver as another user, which needs
# root (mate-screensaver also a mount); a plain user's tools/check leaves
# these out, and names them.
set_property(TEST xscreensaver.blank xscreensaver.sustained xscreensaver.mate
  APPEND PROPERTY LABELS root)
