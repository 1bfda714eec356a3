#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/release --only with a preset that the release has not: it fails at
# once with status 2, names the preset, and leaves TMPDIR as it was, its own
# folder gone too; nothing is built.
#
#   release_only_test.sh SOURCE
. "$(dirname "$0")/lib.sh"
source=$1
require_tool git git

mkdir "$scratch/tmp"
touch "$scratch/tmp/not-the-release's"
status=0
TMPDIR=$scratch/tmp "$source/tools/release" --only=test,typo >"$scratch/out" 2>"$scratch/err" || status=$?
[ "$status" -eq 2 ] || fail "tools/release --only=test,typo exited with status $status, not 2: $(cat "$scratch/err")"
grep -q "typo is none of the release's presets: .*windows dos" "$scratch/err" ||
    fail "tools/release --only=test,typo does not name typo as none of its presets: $(cat "$scratch/err")"
[ ! -s "$scratch/out" ] || fail "tools/release --only=test,typo started something: $(cat "$scratch/out")"
left=$(ls -A "$scratch/tmp")
[ "$left" = "not-the-release's" ] || fail "tools/release --only=test,typo left TMPDIR holding: $left"
echo "tools/release --only=test,typo stops at once, names typo, and leaves TMPDIR as it was"
