#!/bin/sh
# run.sh PROGRAM [ARG...] - runs an AArch64 program on another Linux
# machine under qemu's user-mode emulation, which needs no binfmt
# registration: qemu is called by name. Its loader and libraries come from
# / (arm64 multiarch: /lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu).
#
# LD_PRELOAD names AArch64 libraries meant for the program, not for qemu,
# which is a host binary: it is taken from qemu's environment and handed to
# the program's alone.
if [ -n "${LD_PRELOAD:-}" ]; then
    preload=$LD_PRELOAD
    unset LD_PRELOAD
    exec qemu-aarch64 -L / -E "LD_PRELOAD=$preload" "$@"
fi
exec qemu-aarch64 -L / "$@"
