#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS zip holds exactly the program, the very one that was tested, and its
# manual as plain text with CR LF line ends, in one directory.
. "$(dirname "$0")/../lib.sh"
build=$1
program=$2

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null
zip="$scratch/package/zelpin-1.0-dos.zip"
[ -f "$zip" ] || fail "no $zip; cpack made: $(ls "$scratch/package")"

mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
top="$scratch/unpacked/zelpin-1.0-dos"
expect_files "$scratch/unpacked" zelpin-1.0-dos/ZELPIN.COM zelpin-1.0-dos/ZELPIN.TXT
cmp "$program" "$top/ZELPIN.COM" || fail "the zip's ZELPIN.COM is not the program that was built"

# Plain text, every line ended by CR LF.
! grep -q "$(printf '[\b\033]')" "$top/ZELPIN.TXT" || fail "ZELPIN.TXT is not plain text"
grep -q '^EXIT STATUS' "$top/ZELPIN.TXT" || fail "ZELPIN.TXT does not hold the manual"
lines=$(grep -c '' "$top/ZELPIN.TXT")
crlf_lines=$(grep -c "$(printf '\r')\$" "$top/ZELPIN.TXT")
[ "$lines" = "$crlf_lines" ] || fail "ZELPIN.TXT: $crlf_lines of $lines lines end in CR LF"
echo "the DOS zip is right"
