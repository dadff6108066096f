# install_step.cmake - a copy of a build tree's install step that keeps its
# manifests in a folder of the caller's. The build tree's own
# install_manifest*.txt are the user's record of what a real install put in
# place (the uninstall target reads it), so the package tests never write
# them.
#
#   cmake -DBUILD=<build> -DOUT=<dir> -P install_step.cmake
#
# writes OUT/cmake_install.cmake, the build's own with only the place of
# its manifest changed (run it with cmake -P), and OUT/CPackConfig.cmake,
# the build's CPack configuration installing through it.
function(copy_with_one_change from to old new)
  file(READ "${from}" text)
  string(FIND "${text}" "${old}" first)
  string(FIND "${text}" "${old}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${from} does not hold exactly one ${old}")
  endif()
  string(REPLACE "${old}" "${new}" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

copy_with_one_change("${BUILD}/cmake_install.cmake" "${OUT}/cmake_install.cmake"
  "file(WRITE \"${BUILD}/\${CMAKE_INSTALL_MANIFEST}\""
  "file(WRITE \"${OUT}/\${CMAKE_INSTALL_MANIFEST}\"")
copy_with_one_change("${BUILD}/CPackConfig.cmake" "${OUT}/CPackConfig.cmake"
  "set(CPACK_INSTALL_CMAKE_PROJECTS \"${BUILD};"
  "set(CPACK_INSTALL_CMAKE_PROJECTS \"${OUT};")

# Nothing else of the copy writes into the build tree: the scripts of the
# subfolders that it includes only install and list files.
file(GLOB_RECURSE scripts "${BUILD}/*/cmake_install.cmake")
foreach(script ${scripts})
  file(STRINGS "${script}" writes REGEX "file\\((WRITE|APPEND)")
  if(writes)
    message(FATAL_ERROR "${script} writes files of its own: ${writes}")
  endif()
endforeach()
