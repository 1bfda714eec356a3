#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS zip holds exactly the program, the very one that was tested, and its
# manual as plain text with CR LF line ends, in one directory.
. "$(dirname "$0")/../lib.sh"
build=$1
program=$2

unpack_zip "$build" zelpin-1.0-dos
expect_files "$scratch/unpacked" zelpin-1.0-dos/ZELPIN.COM zelpin-1.0-dos/ZELPIN.TXT
cmp "$program" "$top/ZELPIN.COM" || fail "the zip's ZELPIN.COM is not the program that was built"
expect_plain_manual "$top/ZELPIN.TXT"
lines=$(grep -c '' "$top/ZELPIN.TXT")
crlf_lines=$(grep -c "$(printf '\r')\$" "$top/ZELPIN.TXT")
[ "$lines" = "$crlf_lines" ] || fail "ZELPIN.TXT: $crlf_lines of $lines lines end in CR LF"
echo "the DOS zip is right"
