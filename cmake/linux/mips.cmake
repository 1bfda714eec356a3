# SPDX-License-Identifier: MIT
# Linux on big-endian 32-bit MIPS, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET mips-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-mips)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
