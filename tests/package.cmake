# Installation and the Debian package: what the install step puts in place,
# what cpack makes of it, and (as root) the package installed with apt in a
# throwaway Debian root. They install and pack from a build tree of their
# own in the test area, so the user's build tree and its install manifests
# stay as they are.
set(_package_tree ${CMAKE_CURRENT_BINARY_DIR}/package-tree)
set(_package_args ${_package_tree} ${PROJECT_VERSION})
set(_package_env
  CMAKE=${CMAKE_COMMAND}
  CPACK=${CMAKE_CPACK_COMMAND})
set(_package_root ${CMAKE_CURRENT_BINARY_DIR}/package-root)

# A sanitizer build is for finding faults, not for shipping: it has no
# package tests.
if(VELLARNO_SANITIZE)
  return()
endif()
vellarno_tests_need(package)
if(NOT package_TESTS)
  return()
endif()

# The window's built-in icon is the packaged SVG's artwork.
add_test(NAME package.icon_pixels
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/icon_pixels.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(package.icon_pixels PROPERTIES TIMEOUT 60)

add_test(NAME package.tree
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/tree.sh ${CMAKE_SOURCE_DIR}
                 ${_package_tree} ${CMAKE_BUILD_TYPE} ${CMAKE_CXX_COMPILER})
set_tests_properties(package.tree PROPERTIES
  ENVIRONMENT "${_package_env}" FIXTURES_SETUP package_tree TIMEOUT 300)

# They take turns: each install or pack writes the tree's manifests.
foreach(_case install deb deb_tools)
  add_test(NAME package.${_case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/${_case}.sh ${_package_args})
  set_tests_properties(package.${_case} PROPERTIES
    ENVIRONMENT "${_package_env}"
    FIXTURES_REQUIRED package_tree
    RESOURCE_LOCK package_tree
    TIMEOUT 180)
endforeach()

# The root is made fresh for each run (its downloads are kept beside it)
# and removed after. Without root neither can run: they say so and count
# as skipped, which tools/check reports as a failure.
add_test(NAME package.root
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/root.sh make ${_package_root})
add_test(NAME package.root_removed
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/root.sh remove ${_package_root})
add_test(NAME package.apt
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/apt.sh ${_package_args} ${_package_root})
set_tests_properties(package.root PROPERTIES FIXTURES_SETUP package_root TIMEOUT 700)
set_tests_properties(package.root_removed PROPERTIES FIXTURES_CLEANUP package_root TIMEOUT 120)
set_tests_properties(package.apt PROPERTIES
  FIXTURES_REQUIRED "package_tree;package_root" RESOURCE_LOCK "package_tree;package_root"
  TIMEOUT 400)
# What the tools' install_packages counts as installed, by dpkg's state of
# a package in the root.
add_test(NAME package.installed_states
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/installed_states.sh ${_package_root})
set_tests_properties(package.installed_states PROPERTIES
  FIXTURES_REQUIRED package_root RESOURCE_LOCK package_root TIMEOUT 180)
set_tests_properties(package.root package.root_removed package.apt package.installed_states PROPERTIES
  ENVIRONMENT "${_package_env}"
  SKIP_RETURN_CODE 77)
