#!/bin/sh
# SPDX-License-Identifier: MIT
# Where a case skips, and how a platform's outcome differs, is the case's own
# business in the table (tests/cases/cases.cpp): no launcher and no CMake file
# names a case, as a list of skips or a launcher's test of a case's name
# would. It catches such a name put back, and a table of no names, which
# would let every name through.
#
#   case_names_test.sh SOURCE_DIR ZELPIN_TEST
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$1
"$2" --program=none --names >"$scratch/names" || fail "$2 --names failed"
[ -s "$scratch/names" ] || fail "$2 --names lists no case"
find "$source" -path "$source/build" -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print >"$scratch/files"
ls "$source"/tests/cases/launcher.* "$source"/tests/cases/launch/* >>"$scratch/files"
grep -q '/launch/dosbox\.cpp$' "$scratch/files" || fail "no launcher found in $source/tests/cases/launch"
if xargs grep -n -w -F -f "$scratch/names" <"$scratch/files" >"$scratch/found"; then
    fail "a launcher or a CMake file names a case of the table:
$(cat "$scratch/found")"
fi
echo "no launcher and no CMake file names a case of the table"
