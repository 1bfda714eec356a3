# SPDX-License-Identifier: MIT
# Linux on ARMv7 with hardware floating point.
set(ZELPIN_GNU_TRIPLET arm-linux-gnueabihf)
set(ZELPIN_MUSL_TRIPLET arm-linux-musleabihf)
set(ZELPIN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
