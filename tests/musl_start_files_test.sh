#!/bin/sh
# SPDX-License-Identifier: MIT
# The musl program starts and ends with musl's start files alone. A link that
# lost the specs would take glibc's crt1.o and crti.o and GCC's crtbeginT.o
# and crtend.o instead, and every test would still pass: their symbols in the
# unstripped program show it.
#
#     musl_start_files_test.sh NM PROGRAM
. "$(dirname "$0")/lib.sh"
nm=$1
program=$2

require_tool "$nm" binutils
symbols=$("$nm" "$program" | awk '{ print $NF }') || exit 1

# glibc's crt1.o: _IO_stdin_used, data_start, __abi_tag and the static-PIE
# relocation; GCC's crtbeginT.o and crtend.o: the transactional-memory clones,
# the exception frames' registration and the static destructors' run.
foreign=$(echo "$symbols" | grep -xE '_IO_stdin_used|_?_?data_start|__abi_tag|_dl_relocate_static_pie|__libc_csu_(init|fini)|(de)?register_tm_clones|__TMC_END__|frame_dummy|__frame_dummy_init_array_entry|__do_global_dtors_aux(_fini_array_entry)?|__EH_FRAME_BEGIN__|__FRAME_END__|__dso_handle|completed\.[0-9]+|object\.[0-9]+' || true)
[ -z "$foreign" ] || fail "$program holds symbols of glibc's or GCC's start files:
$foreign"

# musl's own start, so that a program without symbols cannot pass.
echo "$symbols" | grep -qx _start_c || fail "$program lacks musl's _start_c: it did not start with musl's crt1.o"
echo "$program starts and ends with musl's start files alone"
