#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page passes mandoc's and groff's checks without a message, and
# it fits in 78 columns, its examples too. mandoc also looks for the pages that SEE
# ALSO names; one this machine lacks is no fault of the page.
. "$(dirname "$0")/lib.sh"
page=$1

out=$(mandoc -Tlint -Wall "$page" 2>&1) || fail "mandoc -Tlint: $out"
out=$(printf '%s\n' "$out" | grep -v 'mandoc\.db lacks .* entry' || true)
[ -z "$out" ] || fail "mandoc -Tlint: $out"
out=$(groff -mandoc -ww -z "$page" 2>&1) || fail "groff: $out"
[ -z "$out" ] || fail "groff: $out"
# Without the overstrikes that make bold and underline.
wide=$(mandoc -Tascii "$page" 2>/dev/null | sed "s/.$(printf '\b')//g" | awk 'length > 78')
[ -z "$wide" ] || fail "lines wider than 78 columns:
$wide"
echo "the manual page is clean"
