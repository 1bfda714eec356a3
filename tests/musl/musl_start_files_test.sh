#!/bin/sh
# SPDX-License-Identifier: MIT
# The musl program starts and ends with musl's start files alone, all three:
# crt1.o, crti.o and crtn.o of MUSL_LIBDIR. A link that lost the specs would
# take glibc's crt1.o and crti.o and GCC's crtbeginT.o and crtend.o instead,
# and every test would still pass: their symbols in the unstripped program
# show it. crti.o and crtn.o hold no symbol of their own but the labels
# _init and _fini: crti.o begins the sections .init and .fini with them, and
# crtn.o ends the two sections, so each section of the program starts at its
# label and holds at least the bytes of both files.
#
#     musl_start_files_test.sh NM READELF PROGRAM MUSL_LIBDIR
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
nm=$1
readelf=$2
program=$3
musl_libdir=$4

require_tool "$nm" binutils
require_tool "$readelf" binutils
symbols=$("$nm" "$program" | awk '{ print $NF }') || exit 1

# glibc's crt1.o: _IO_stdin_used, data_start, __abi_tag and the static-PIE
# relocation; glibc's crti.o: the profiler's hook; GCC's crtbeginT.o and crtend.o: the transactional-memory clones,
# the exception frames' registration and the static destructors' run.
foreign=$(echo "$symbols" | grep -xE '_IO_stdin_used|_?_?data_start|__abi_tag|_dl_relocate_static_pie|__libc_csu_(init|fini)|(de)?register_tm_clones|__TMC_END__|frame_dummy|__frame_dummy_init_array_entry|__do_global_dtors_aux(_fini_array_entry)?|__EH_FRAME_BEGIN__|__FRAME_END__|__dso_handle|__gmon_start__|completed\.[0-9]+|object\.[0-9]+' || true)
[ -z "$foreign" ] || fail "$program holds symbols of glibc's or GCC's start files:
$foreign"

# musl's own start, so that a program without symbols cannot pass.
echo "$symbols" | grep -qx _start_c || fail "$program lacks musl's _start_c: it did not start with musl's crt1.o"

# section_field FILE SECTION FIELD: the address (2) or the size (4) of FILE's
# SECTION, in hexadecimal, or nothing where FILE has no such section: the
# fields that readelf -S gives after the name are its type, address, offset
# and size.
section_field() {
    "$readelf" -S -W "$1" | awk -v name="$2" -v field="$3" '{ for (i = 1; i < NF; i++) if ($i == name) { print $(i + field); exit } }'
}
for section in init fini; do
    address=$(section_field "$program" ".$section" 2)
    size=$(section_field "$program" ".$section" 4)
    [ -n "$address" ] || fail "$program has no .$section section: musl's crti.o did not begin it"
    label=$("$readelf" -s -W "$program" | awk -v name="_$section" '$NF == name { print $2; exit }')
    # The lowest bit of a Thumb function's address is set, on ARM.
    [ -n "$label" ] && [ $((0x$label & ~1)) -eq $((0x$address & ~1)) ] ||
        fail "$program's _$section is ${label:-missing}, not at the start of .$section, $address: musl's crti.o did not begin it"
    least=0
    for file in crti.o crtn.o; do
        part=$(section_field "$musl_libdir/$file" ".$section" 4)
        [ -n "$part" ] || fail "$musl_libdir/$file has no .$section section"
        least=$((least + 0x$part))
    done
    [ $((0x$size)) -ge "$least" ] ||
        fail "$program's .$section is $((0x$size)) bytes, fewer than the $least of musl's crti.o and crtn.o: one of them is not in it"
done
echo "$program starts and ends with musl's start files alone: crt1.o, crti.o and crtn.o"
