# The arm64 package, made from the cross build: its name, control fields
# (the dependencies dpkg-shlibdeps finds among the arm64 libraries),
# contents and lintian as for every package (package/deb.sh), its binary
# run through the emulator; then, as root, installed with apt, run in a
# window and removed (package/apt.sh). tools/check arm64 runs them in a
# throwaway root where the arm64 libraries are installed.
vellarno_tests_need(arm64)
if(NOT arm64_TESTS)
  return()
endif()

list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " _launcher)
# The round trip runs in the stage's own root (--here), where the arm64
# libraries are.
set(_args_deb ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set(_args_apt ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} --here)
foreach(_case deb apt)
  add_test(NAME arm64.${_case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/${_case}.sh ${_args_${_case}})
  set_tests_properties(arm64.${_case} PROPERTIES
    ENVIRONMENT "CPACK=${CMAKE_CPACK_COMMAND};VELLARNO_DEB_ARCH=arm64;VELLARNO_LAUNCHER=${_launcher}"
    RESOURCE_LOCK vellarno_install_tree
    SKIP_RETURN_CODE 77
    TIMEOUT 180)
endforeach()
