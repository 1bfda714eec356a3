#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows zip holds exactly the program, its manual as plain text, its
# README and its licence, in one folder, and the program in it works under the launcher.
. "$(dirname "$0")/../lib.sh"
build=$1
launcher=$2

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null
zip="$scratch/package/zelpin-1.0-win64.zip"
[ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$scratch/package")"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
top="$scratch/unpacked/zelpin-1.0-win64"
expect_files "$scratch/unpacked" zelpin-1.0-win64/zelpin.exe zelpin-1.0-win64/zelpin.txt zelpin-1.0-win64/README.md \
    zelpin-1.0-win64/LICENSE

# Plain text: no overstrike backspaces, no terminal escapes.
! grep -q "$(printf '[\b\033]')" "$top/zelpin.txt" || fail "zelpin.txt is not plain text"
grep -q '^EXIT STATUS' "$top/zelpin.txt" || fail "zelpin.txt does not hold the manual"
expect_tag_file "$launcher" "$top/zelpin.exe"
echo "the Windows zip is right"
