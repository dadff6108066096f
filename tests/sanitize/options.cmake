# options.cmake - read by ctest in a sanitized build (cmake/sanitize.cmake
# registers it), so every test it runs inherits these settings: any error
# stops the program with a stack trace and a failing status, and leaks that
# the X and OpenGL libraries under SDL make are suppressed by name
# (lsan.supp). Settings already in the environment win.
if(NOT DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "halt_on_error=1:detect_leaks=1:print_stacktrace=1:exitcode=86")
endif()
if(NOT DEFINED ENV{UBSAN_OPTIONS})
  set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1:exitcode=87")
endif()
if(NOT DEFINED ENV{LSAN_OPTIONS})
  set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0:exitcode=88")
endif()
