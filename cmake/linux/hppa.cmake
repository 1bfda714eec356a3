# SPDX-License-Identifier: MIT
# Linux on 32-bit PA-RISC, big-endian, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET hppa-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-hppa)
# GCC 12 for hppa calls, in a very large file such as GoogleTest's at -O3,
# through an inline sequence that jumps via a register it never loaded, and
# the static program then faults; with long calls it loads the address first.
set(CMAKE_C_FLAGS_INIT -mlong-calls)
set(CMAKE_CXX_FLAGS_INIT -mlong-calls)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
