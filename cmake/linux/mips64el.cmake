# SPDX-License-Identifier: MIT
# Linux on little-endian 64-bit MIPS.
set(ZELPIN_GNU_TRIPLET mips64el-linux-gnuabi64)
set(ZELPIN_MUSL_TRIPLET mips64el-linux-musl)
set(ZELPIN_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
