#!/bin/sh
# SPDX-License-Identifier: MIT
# How the documents' tests read a code block by its kind, on fixture
# documents: a new sh block that no check knows runs, after the earlier
# blocks of its section and in the folder that the setting fills, and must
# succeed; a block bound to a setting of its own is not run again before it;
# a block of no known kind, a fence that names none, and an indented block
# fail, each naming its document's line, in the README's tests
# (readme_blocks.sh) and in the guides' (guides_test.py). So a README command
# that the tests skip, or one that they run where its section's set-up is
# missing, fails here.
#
#   readme_blocks_test.sh BUILD SOURCE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
readme=$source/README.md
# shellcheck source=readme_blocks.sh
. "$(dirname "$0")/readme_blocks.sh"
PATH="$build:$PATH"

# A section whose first block writes the tag file that a third, new block
# reads; the second, bound to a setting of its own, would remove it. A block
# of each other kind that runs: Emacs Lisp, Ex commands, a makefile.
fixture="$scratch/FIXTURE.md"
cat >"$fixture" <<'EOF'
# Fixture

Write a tag:
```sh
zelpin LETTER.TXT 42 HERE.TAG
```
The setting's own:
```sh
rm HERE.TAG
```
And read it:
```sh
cat HERE.TAG >SEEN.TXT
```
## Another section

```sh
test ! -e HERE.TAG
```
```text
LETTER.TXT 42:
```
## Each kind

```elisp
(require 'zelpin)
```
```vim
compiler zelpin
```
```make
all: ; test -f LETTER.TXT
```
EOF
# The editors' files, as an install has them.
ZELPIN_LISP=$build ZELPIN_VIMFILES=$source/editors/vim
export ZELPIN_LISP ZELPIN_VIMFILES
# fill_folder FOLDER: the fixture's setting.
fill_folder() {
    seq 100 >"$1/LETTER.TXT"
}
read_blocks "$fixture"
mark_ran 'rm HERE.TAG' bound
[ "$(run_unclaimed fill_folder)" = 6 ] || fail "run_unclaimed ran not the 6 blocks of the fixture that no check ran"
expect_bytes "$scratch/unclaimed/003/SEEN.TXT" 'LETTER.TXT 42:\r\n'

# A new block that fails fails the test, naming its line.
printf '\nA new one:\n```sh\ncat THERE.TAG\n```\n' >>"$fixture"
read_blocks "$fixture"
mark_ran 'rm HERE.TAG' bound
status=0
(run_unclaimed fill_folder) >/dev/null 2>"$scratch/err" || status=$?
[ $status != 0 ] || fail "a new block that fails, cat THERE.TAG, passed"
grep -q '^FAIL: FIXTURE.md:37: this sh block failed' "$scratch/err" || fail "a new block that fails said: $(cat "$scratch/err")"

# expect_refused TEXT LINE: a document with TEXT after a heading fails to be
# read, in both tests, naming its line LINE.
expect_refused() {
    printf '# Fixture\n\n%s\n' "$1" >"$fixture"
    status=0
    (read_blocks "$fixture") >/dev/null 2>"$scratch/err" || status=$?
    [ $status != 0 ] && grep -q "^FAIL: FIXTURE.md:$2: " "$scratch/err" ||
        fail "the README's tests read $(printf '%s' "$1" | head -n 1) with status $status: $(cat "$scratch/err")"
    status=0
    "$ZELPIN_PYTHON3" "$source/tests/docs/guides_test.py" "$source" "$fixture" >"$scratch/out" 2>&1 || status=$?
    [ $status = 1 ] && grep -q "FIXTURE.md:$2: " "$scratch/out" ||
        fail "the guides' test read $(printf '%s' "$1" | head -n 1) with status $status: $(cat "$scratch/out")"
}
ZELPIN_PYTHON3=${ZELPIN_PYTHON3:-python3}
expect_refused '```pascal
begin end.
```' 3
expect_refused '```
zelpin LETTER.TXT 42 HERE.TAG
```' 3
expect_refused 'Write a tag:

    zelpin LETTER.TXT 42 HERE.TAG' 5
echo "a new block of a known kind runs with no change to a test, and one of no known kind fails at its line"
