# SPDX-License-Identifier: MIT
# Linux on x86-64, which this machine runs itself.
set(ZELPIN_GNU_TRIPLET x86_64-linux-gnu)
set(ZELPIN_MUSL_TRIPLET x86_64-linux-musl)
set(ZELPIN_QEMU none)
set(ZELPIN_RELEASE_MACHINE x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
