# SPDX-License-Identifier: MIT
# Linux on little-endian 32-bit MIPS.
set(ZELPIN_GNU_TRIPLET mipsel-linux-gnu)
set(ZELPIN_MUSL_TRIPLET mipsel-linux-musl)
set(ZELPIN_QEMU qemu-mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
