#!/bin/sh
# SPDX-License-Identifier: MIT
# The musl program is static: it names no program interpreter (no PT_INTERP)
# and has no dynamic section, so it starts without a dynamic loader, when no
# file descriptor is left too. A link that lost -static would still pass the
# case table wherever the loader is there. Exits 77, a skip, when the
# toolchain's readelf is missing.
#
#     musl_static_test.sh READELF PROGRAM
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
readelf=$1
program=$2

require_tool "$readelf" binutils
segments=$("$readelf" --program-headers --wide "$program") || fail "$readelf cannot read $program"
printf '%s\n' "$segments" | grep -q '^ *LOAD ' || fail "$readelf shows no loadable segment of $program:
$segments"
! printf '%s\n' "$segments" | grep -qE '^ *(INTERP|DYNAMIC) ' || fail "$program is not static:
$segments"
dynamic=$("$readelf" --dynamic "$program") || fail "$readelf cannot read $program"
printf '%s\n' "$dynamic" | grep -q 'no dynamic section' || fail "$program has a dynamic section:
$dynamic"
echo "$program is static: no interpreter, no dynamic section"
