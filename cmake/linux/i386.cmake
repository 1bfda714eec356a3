# SPDX-License-Identifier: MIT
# Linux on 32-bit x86, which an x86-64 kernel runs itself, with its own large-file rules.
set(ZELPIN_GNU_TRIPLET i686-linux-gnu)
set(ZELPIN_MUSL_TRIPLET i386-linux-musl)
set(ZELPIN_QEMU none)
set(ZELPIN_RELEASE_MACHINE i686)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
