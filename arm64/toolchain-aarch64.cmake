# toolchain-aarch64.cmake - cross-builds for 64-bit Arm Linux (arm64, such
# as a Raspberry Pi 3, 4 or 5 on a 64-bit Debian or Raspberry Pi OS) with
# Debian's cross compilers (g++-aarch64-linux-gnu) against arm64 multiarch
# packages (libsdl1.2-dev:arm64, and libgtest-dev:arm64 for the tests).
#
#   cmake -S . -B build-arm64/build -DCMAKE_TOOLCHAIN_FILE=arm64/toolchain-aarch64.cmake
#
# The multiarch packages put their libraries in /usr/lib/aarch64-linux-gnu,
# which CMake searches first for this architecture, and share the headers
# in /usr/include. The tests run the AArch64 programs on this machine through
# arm64/run.sh (qemu's user-mode emulation).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_triple}-gcc)
set(CMAKE_CXX_COMPILER ${_triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_triple})

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run.sh)
