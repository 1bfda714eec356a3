#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page of one artefact says what holds for it: the paths it names
# are the artefact's, the statuses it gives are those of the platform's case
# table, and it tells how to use each editor's file that the artefact ships
# (manual_words_test.py says how each is told). The artefact is made from
# BUILD as its user gets it: the Debian package through CPack, unpacked by
# dpkg-deb; the Linux tarball's folder as tools/release lays it out; the
# Windows or DOS zip through CPack. The statuses come from the table itself,
# ZELPIN_TEST... with --statuses, once for each Windows code page's run.
#
#   manual_words_test.sh BUILD deb|tarball|windows|dos VERSION ZELPIN_TEST...
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
build=$1
artefact=$2
version=$3
shift 3
require_tool emacs emacs-nox

page=$build/zelpin.1
case $artefact in
deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
    dpkg-deb -x "$scratch/package"/zelpin_*.deb "$scratch/tree"
    root=$scratch/tree
    ;;
tarball)
    page=$build/tarball/zelpin.1
    root=$(linux_tarball_tree "$build" "$version" "$(dirname "$0")/../.." "$scratch")
    ;;
windows)
    unpack_zip "$build" "zelpin-$version-win64"
    root=$top
    ;;
dos)
    unpack_zip "$build" "zelpin-$version-dos" "ZELPIN$(echo "$version" | tr -d .)"
    root=$top
    ;;
*) fail "unknown artefact $artefact" ;;
esac

if [ "$artefact" = windows ]; then
    for code_page in 932 1252 65001; do
        "$@" --code-page=$code_page --statuses | sed "s/^/$code_page /"
    done
else
    "$@" --statuses | sed 's/^/- /'
fi >"$scratch/statuses"
[ -s "$scratch/statuses" ] || fail "$* --statuses listed no case"
/usr/bin/python3 "$(dirname "$0")/manual_words_test.py" "$page" "$root" "$scratch/statuses"
