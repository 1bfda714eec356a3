# SPDX-License-Identifier: MIT
# Linux on Motorola 68k, big-endian, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET m68k-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-m68k)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
