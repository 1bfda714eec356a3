#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim reads a tag file as the manual and the README say: it lands on the tag's
# file and line, for a file name with blanks too, and the quickfix entry has
# an empty message, with no CR left in it. Exits 77, a skip, when Vim is not
# installed.
. "$(dirname "$0")/lib.sh"
zelpin=$1

command -v vim >/dev/null || { echo "skipped: no vim on this machine"; exit 77; }

efm='set errorformat=%f\ %l:%.%#'
report='call writefile([expand("%"), line("."), "[" . getqflist()[0].text . "]"], "landed")'

cd "$scratch"
for name in LETTER.TXT 'MY LETTER.TXT'; do
    seq 100 >"$name"
    "$zelpin" "$name" 42 HERE.TAG || fail "zelpin exited with status $?"
    expected=$(printf '%s\n42\n[]' "$name")

    rm -f landed
    vim -Nu NONE -i NONE -n -es -c "$efm" -c 'cfile HERE.TAG' -c "$report" -c 'qa!' </dev/null ||
        fail ":cfile: vim exited with status $?"
    [ "$(cat landed)" = "$expected" ] || fail ":cfile with $name landed on $(cat -A landed)"

    rm -f landed
    vim -Nu NONE -i NONE -n -es --cmd "$efm" -q HERE.TAG -c "$report" -c 'qa!' </dev/null ||
        fail "vim -q: vim exited with status $?"
    [ "$(cat landed)" = "$expected" ] || fail "vim -q with $name landed on $(cat -A landed)"
done
echo "vim lands on the tag"
