#!/bin/sh
# SPDX-License-Identifier: MIT
# The program that the release ships is at most MOST_BYTES, as
# cmake --install --strip lays it out, which is what the packages hold.
#
#     size_test.sh BUILD MOST_BYTES
. "$(dirname "$0")/lib.sh"
build=$1
most_bytes=$2

install_tree "$build" --strip
# Linux's, Windows's and DOS's, in its 8.3 folder.
program=$(find "$prefix" -type f \( -path "$prefix/bin/zelpin" -o -name zelpin.exe -o -name ZELPIN.COM \))
[ -n "$program" ] && [ "$(printf '%s\n' "$program" | wc -l)" -eq 1 ] ||
    fail "no one program below $prefix: $(cd "$prefix" && find . -type f)"
size=$(stat -c %s "$program")
[ "$size" -le "$most_bytes" ] || fail "${program#"$prefix"/} is $size bytes stripped, over the release's limit of $most_bytes"
echo "${program#"$prefix"/} is $size bytes stripped, at most $most_bytes"
