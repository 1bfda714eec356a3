# SPDX-License-Identifier: MIT
# Linux on ARMv5 with software floating point.
set(ZELPIN_GNU_TRIPLET arm-linux-gnueabi)
set(ZELPIN_MUSL_TRIPLET arm-linux-musleabi)
set(ZELPIN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
