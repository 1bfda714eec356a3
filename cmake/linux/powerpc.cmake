# SPDX-License-Identifier: MIT
# Linux on 32-bit PowerPC, big-endian, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET powerpc-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-ppc)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
