# SPDX-License-Identifier: MIT
# Linux on IBM Z, big-endian.
set(ZELPIN_GNU_TRIPLET s390x-linux-gnu)
set(ZELPIN_MUSL_TRIPLET s390x-linux-musl)
set(ZELPIN_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
