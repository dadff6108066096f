# Installation and the Debian package: what `cmake --install` puts in place,
# what cpack makes of it, and (as root) the package installed for real.
# The three share the build tree's install manifests, so they take turns.
set(_package_args ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set(_package_env
  CMAKE=${CMAKE_COMMAND}
  CPACK=${CMAKE_CPACK_COMMAND}
  XVFB_SH=${CMAKE_CURRENT_SOURCE_DIR}/xvfb.sh)

# A sanitizer build is for finding faults, not for shipping: it has no
# package tests.
if(VELLARNO_SANITIZE)
  return()
endif()
vellarno_tests_need(package
  PACKAGES desktop-file-utils lintian dpkg-dev file man-db librsvg2-bin appstream xvfb xdotool
  PROGRAMS desktop-file-validate lintian dpkg-shlibdeps file lexgrog man rsvg-convert appstreamcli
           Xvfb xdotool)
if(NOT package_TESTS)
  return()
endif()

foreach(_case install deb deb_tools apt)
  add_test(NAME package.${_case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/${_case}.sh ${_package_args})
  set_tests_properties(package.${_case} PROPERTIES
    ENVIRONMENT "${_package_env}"
    RESOURCE_LOCK vellarno_install_tree
    SKIP_RETURN_CODE 77
    TIMEOUT 180)
endforeach()
