# SPDX-License-Identifier: MIT
# Linux on big-endian 64-bit POWER, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET powerpc64-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-ppc64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
