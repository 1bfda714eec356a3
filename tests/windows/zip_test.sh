#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows zip holds exactly the program, its manual as plain text, its
# README and its licence, in one directory, and the program in it works under
# the launcher.
. "$(dirname "$0")/../lib.sh"
build=$1
launcher=$2

unpack_zip "$build" zelpin-1.0-win64
expect_files "$scratch/unpacked" zelpin-1.0-win64/zelpin.exe zelpin-1.0-win64/zelpin.txt \
    zelpin-1.0-win64/README.md zelpin-1.0-win64/LICENSE
expect_plain_manual "$top/zelpin.txt"
# Wine without address-space randomization, as start_wine.sh starts it.
expect_tag_file setarch -R "$launcher" "$top/zelpin.exe"
echo "the Windows zip is right"
