#!/bin/sh
# The manual page passes mandoc's and groff's checks without a message.
. "$(dirname "$0")/lib.sh"
page=$1

out=$(mandoc -Tlint -Wall "$page" 2>&1) || fail "mandoc -Tlint: $out"
[ -z "$out" ] || fail "mandoc -Tlint: $out"
out=$(groff -man -ww -z "$page" 2>&1) || fail "groff: $out"
[ -z "$out" ] || fail "groff: $out"
echo "the manual page is clean"
