# SPDX-License-Identifier: MIT
# Linux on ARMv7 with hardware floating point.
set(ZELPIN_GNU_TRIPLET arm-linux-gnueabihf)
set(ZELPIN_MUSL_TRIPLET arm-linux-musleabihf)
set(ZELPIN_QEMU qemu-arm)
set(ZELPIN_RELEASE_MACHINE armv7l)
# RPM names ARMv7 with hardware floating point armv7hl.
set(ZELPIN_RPM_ARCHITECTURE armv7hl)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
