# uninstall.cmake - run by the uninstall target: removes every file that
# the last `cmake --install` from this build tree put in place, as listed in
# its install_manifest.txt, and nothing else. Directories stay, since other
# programs may share them, but for the project's own (OWN_DIR, relative to
# the prefix: share/doc/vellarno), which goes once it is empty. A staged
# install is removed from the same stage: DESTDIR in the environment goes
# before every path, as it did for the install.
#
#   [DESTDIR=<stage>] cmake -DMANIFEST=<build>/install_manifest.txt [-DOWN_DIR=<dir>]
#         -P uninstall.cmake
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
# The project's own directory, where the listed files put it (the prefix
# may have been chosen at install time), once nothing else is in it.
if(OWN_DIR)
  foreach(_listed ${_files})
    get_filename_component(_dir "${_destdir}${_listed}" DIRECTORY)
    string(LENGTH "/${OWN_DIR}" _own_length)
    string(LENGTH "${_dir}" _dir_length)
    if(_dir_length LESS _own_length OR NOT IS_DIRECTORY "${_dir}")
      continue()
    endif()
    math(EXPR _start "${_dir_length} - ${_own_length}")
    string(SUBSTRING "${_dir}" ${_start} -1 _tail)
    file(GLOB _inside "${_dir}/*" "${_dir}/.*")
    if(_tail STREQUAL "/${OWN_DIR}" AND NOT _inside)
      message(STATUS "Removing the empty ${_dir}")
      file(REMOVE_RECURSE "${_dir}")
    endif()
  endforeach()
endif()
if(_left)
  list(JOIN _left "\n  " _left)
  message(FATAL_ERROR "Could not remove (run it as the user who installed them):\n  ${_left}")
endif()
