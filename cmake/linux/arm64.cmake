# SPDX-License-Identifier: MIT
# Linux on 64-bit ARM.
set(ZELPIN_GNU_TRIPLET aarch64-linux-gnu)
set(ZELPIN_MUSL_TRIPLET aarch64-linux-musl)
set(ZELPIN_QEMU qemu-aarch64)
set(ZELPIN_RELEASE_MACHINE aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
