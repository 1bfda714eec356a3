# SPDX-License-Identifier: MIT
# Linux on Alpha, for which Debian 12 has no musl.
set(ZELPIN_GNU_TRIPLET alpha-linux-gnu)
set(ZELPIN_MUSL_TRIPLET none)
set(ZELPIN_QEMU qemu-alpha)
# binutils 2.40 for alpha relaxes glibc's weak reference to __ehdr_start to 0
# in a static link, so that thread-local storage is never set up and every
# static program faults before main; the link must not relax.
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--no-relax)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
