# cpack_modes.cmake - run by cpack once it has installed the package's files
# into its staging folder, before it packs them: every directory there is
# the package's own, and gets 0755. The install gives the directories it
# makes that mode itself, but the top one, the prefix in the staging folder
# (usr/), cpack makes before the install runs, through mkdir, which the
# umask masks: under umask 077 it would be packed 0700, where no other user
# could reach anything below it once installed (lintian:
# non-standard-dir-perm).
file(GLOB_RECURSE _dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${_dirs})
  if(IS_DIRECTORY "${_dir}" AND NOT IS_SYMLINK "${_dir}")
    file(CHMOD "${_dir}" DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
