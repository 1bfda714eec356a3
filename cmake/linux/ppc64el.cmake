# SPDX-License-Identifier: MIT
# Linux on little-endian 64-bit POWER.
set(ZELPIN_GNU_TRIPLET powerpc64le-linux-gnu)
set(ZELPIN_MUSL_TRIPLET powerpc64le-linux-musl)
set(ZELPIN_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
