# toolchain-mingw64.cmake - cross-builds for 64-bit Windows with Debian's
# mingw-w64 compilers (g++-mingw-w64-x86-64-win32).
#
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=windows/toolchain-mingw64.cmake \
#     -DCMAKE_PREFIX_PATH=<SDL 1.2 built for Windows>
#
# Libraries, headers and packages are looked for only in the mingw-w64
# sysroot and under CMAKE_PREFIX_PATH, never among the host's; programs
# (the build tools) only on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_triple}-g++)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# With the root path confined, a prefix is searched only when it is itself a
# root: FindSDL finds the prefix given in CMAKE_PREFIX_PATH only through this.
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
