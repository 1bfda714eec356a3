#!/bin/sh
# SPDX-License-Identifier: MIT
# The program that the release ships is at most MOST_BYTES, as
# cmake --install --strip lays it out, which is what the packages hold, and
# at most OWN_MOST_BYTES where the platform's program has a bound of its own.
# MOST_BYTES is the limit that GUIDE, docs/release.md, gives its readers in
# KiB: the limit and the document are two sources, and each holds the other.
#
#     size_test.sh PREFIX MOST_BYTES GUIDE [OWN_MOST_BYTES]
#
# PREFIX is the installed tree, as tests/packages/install_tree.cmake lays it out.
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
prefix=$1
most_bytes=$2
guide=$3
own_most_bytes=${4:-$most_bytes}

guide_kib=$(sed -n 's/.*against its limit of \([0-9]*\) KiB.*/\1/p' "$guide")
[ -n "$guide_kib" ] || fail "$guide does not give the release's size limit as 'against its limit of N KiB'"
[ $((guide_kib * 1024)) -eq "$most_bytes" ] ||
    fail "the release's size limit is $most_bytes bytes, and $guide gives $guide_kib KiB, $((guide_kib * 1024)) bytes"

# Linux's, Windows's and DOS's, in its 8.3 folder.
program=$(find "$prefix" -type f \( -path "$prefix/bin/zelpin" -o -name zelpin.exe -o -name ZELPIN.COM \))
[ -n "$program" ] && [ "$(printf '%s\n' "$program" | wc -l)" -eq 1 ] ||
    fail "no one program below $prefix: $(cd "$prefix" && find . -type f)"
size=$(stat -c %s "$program")
[ "$size" -le "$most_bytes" ] || fail "${program#"$prefix"/} is $size bytes stripped, over the release's limit of $most_bytes"
[ "$size" -le "$own_most_bytes" ] || fail "${program#"$prefix"/} is $size bytes stripped, over its own bound of $own_most_bytes"
echo "${program#"$prefix"/} is $size bytes stripped, at most $own_most_bytes (the release's limit: $most_bytes)"
