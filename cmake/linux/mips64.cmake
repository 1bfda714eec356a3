# SPDX-License-Identifier: MIT
# Linux on big-endian 64-bit MIPS, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET mips64-linux-gnuabi64)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-mips64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
