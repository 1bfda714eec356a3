#!/bin/sh
# SPDX-License-Identifier: MIT
# A cross build whose platform names a musl that is not installed stops at
# configuring, saying which, instead of going on with the system's C library
# and shipping its program as the platform's: the build is a cross build of
# a platform file for this machine's own compiler (its file sets
# CMAKE_SYSTEM_NAME) that names a musl triplet that no musl-dev has. It
# catches the stop turned into a warning.
#
#   missing_musl_test.sh SOURCE_DIR
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source_dir=$1
cat >"$scratch/platform.cmake" <<FILE
set(ZELPIN_GNU_TRIPLET $(c++ -dumpmachine))
set(ZELPIN_MUSL_TRIPLET zelpin-missing-linux-musl)
set(ZELPIN_QEMU none)
include($source_dir/cmake/linux-cross.cmake)
FILE
status=0
cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$scratch/platform.cmake" \
    -DBUILD_TESTING=OFF >"$scratch/output" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "the cross build configured without its platform's musl:
$(grep -A 4 'CMake Warning' "$scratch/output" || tail -n 5 "$scratch/output")"
grep -q '^CMake Error' "$scratch/output" && grep -q 'names musl under /usr/lib/zelpin-missing-linux-musl' "$scratch/output" ||
    fail "configuring failed, but not for the missing musl: $(cat "$scratch/output")"
echo "a cross build without its platform's musl stops at configuring and names it"
