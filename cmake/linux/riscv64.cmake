# SPDX-License-Identifier: MIT
# Linux on 64-bit RISC-V, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET riscv64-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
