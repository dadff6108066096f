# zip_owner.cmake - run by cpack after each package (CPACK_POST_BUILD_SCRIPTS):
# the zip's entries are recorded as root's, whoever built it
# (zip_owner.pl says why), so that one source gives one zip.
foreach(_file IN LISTS CPACK_PACKAGE_FILES)
  if(_file MATCHES "\\.zip$")
    execute_process(COMMAND perl ${CMAKE_CURRENT_LIST_DIR}/zip_owner.pl ${_file}
                    RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR "could not record the owner of ${_file} as root")
    endif()
  endif()
endforeach()
