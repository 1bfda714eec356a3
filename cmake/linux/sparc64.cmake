# SPDX-License-Identifier: MIT
# Linux on 64-bit SPARC, big-endian, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET sparc64-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
