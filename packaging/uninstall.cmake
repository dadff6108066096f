# uninstall.cmake - run by the uninstall target: removes every file that
# the last `cmake --install` from this build tree put in place, as listed in
# its install_manifest.txt, and nothing else. Directories stay, since other
# programs may share them. A staged install is removed from the same stage:
# DESTDIR in the environment goes before every path, as it did for the
# install.
#
#   [DESTDIR=<stage>] cmake -DMANIFEST=<build>/install_manifest.txt -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} does not exist: nothing was installed from this "
                      "build tree, or its record was removed.")
endif()
set(_destdir "$ENV{DESTDIR}")
file(STRINGS "${MANIFEST}" _files)
set(_left)
foreach(_listed ${_files})
  set(_file "${_destdir}${_listed}")
  if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
    message(STATUS "Removing ${_file}")
    file(REMOVE "${_file}")
    if(EXISTS "${_file}" OR IS_SYMLINK "${_file}")
      list(APPEND _left "${_file}")
    endif()
  else()
    message(STATUS "Already gone: ${_file}")
  endif()
endforeach()
if(_left)
  list(JOIN _left "\n  " _left)
  message(FATAL_ERROR "Could not remove (run it as the user who installed them):\n  ${_left}")
endif()
