# SPDX-License-Identifier: MIT
# Cross-build for Linux on another processor with Debian's g++-<triplet>. Each
# platform's file in cmake/linux/, named by its Debian architecture, names
# three things and includes this one:
#   ZELPIN_GNU_TRIPLET   the compiler's target: g++-${ZELPIN_GNU_TRIPLET}
#   ZELPIN_MUSL_TRIPLET  where that processor's musl-dev puts musl,
#                        /usr/lib/${ZELPIN_MUSL_TRIPLET}, or none where Debian
#                        has no musl for it
#   ZELPIN_QEMU          qemu-user's emulator that runs its programs here, or
#                        none where this machine runs them itself
# each on a plain set() line, which tools/install-dependencies reads with sed;
# where the toolchain needs a workaround, the file sets its flags too, with
# the fault that they avoid. The linux preset of CMakePresets.json takes the
# file that ZELPIN_PLATFORM names; a row of the table in docs/port.md and its
# name in README.md's Platforms section are all else that it needs, as
# tests/ci/platforms_test.cmake checks. The target's musl lives beside the
# host's, so look-ups are not re-rooted.

# musl/ reads a platform's names alone, without taking it as the toolchain.
if(ZELPIN_PLATFORM_NAMES_ONLY)
    return()
endif()

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${ZELPIN_GNU_TRIPLET}")

set(CMAKE_C_COMPILER ${ZELPIN_GNU_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZELPIN_GNU_TRIPLET}-g++)

if(NOT ZELPIN_QEMU STREQUAL none)
    find_program(ZELPIN_QEMU_PROGRAM ${ZELPIN_QEMU})
    if(ZELPIN_QEMU_PROGRAM)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELPIN_QEMU_PROGRAM})
    endif()
endif()
