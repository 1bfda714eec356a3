# SPDX-License-Identifier: MIT
# Cross-build for Linux on arm64 with Debian's g++-aarch64-linux-gnu. The
# target's musl (musl-dev:arm64) lives beside the host's, under
# /usr/lib/aarch64-linux-musl, where musl/ looks for it: look-ups are not
# re-rooted, so that it is found there. Programs built here run on this
# machine under qemu-user's qemu-aarch64, which the tests use.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(ZELPIN_QEMU_AARCH64 qemu-aarch64)
if(ZELPIN_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELPIN_QEMU_AARCH64})
endif()
