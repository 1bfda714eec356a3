#!/bin/sh
# SPDX-License-Identifier: MIT
# The field's linter of a language passes on every script of the tree in it,
# each found by its name or by its #! line, so that a new script is linted
# with no edit here:
#   - ShellCheck: every *.sh and every file whose #! line runs sh, bash or
#     dash, with -x, each sourced file followed, at warning level;
#   - pyflakes: every *.py and every file whose #! line runs python.
# The tree's files are git's: those it tracks, and new ones that .gitignore
# lets in; outside git, as in the source tarball, whose tests the release
# runs, every file but those below a folder that .gitignore names. A made-up
# tree, in git and then out of it, first holds the same fault in a script of each form
# (by name, by #! through env and by #! with a path, tracked and new) and in
# two files that are no script of the language (a text file and an ignored
# one): the scripts, and only they, must be found, and the linter must fail
# on each, so that a finder that misses a form or reads what it should not,
# or a linter that passes anything, fails here.
#
#   lint_test.sh shellcheck|pyflakes SOURCE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
linter=$1
source=$2
case $linter in
shellcheck)
    require_tool shellcheck shellcheck
    extension=sh interpreter=sh fault='unused=1' first_line='# shellcheck shell=sh'
    ;;
pyflakes)
    require_tool pyflakes3 pyflakes3
    extension=py interpreter=python3 fault='import os' first_line='# A module.'
    ;;
*) fail "no linter $linter: shellcheck or pyflakes" ;;
esac
require_tool git git

# is_script FILE: FILE is in the linter's language, by its name or its #! line.
is_script() {
    case $1 in *."$extension") return 0 ;; esac
    first=$(head -c 200 "$1" | head -n 1)
    case $linter in
    shellcheck) printf '%s\n' "$first" | grep -qE '^#!.*[/ ](ba|da)?sh( |$)' ;;
    pyflakes) printf '%s\n' "$first" | grep -qE '^#!.*[/ ]python[0-9.]*( |$)' ;;
    esac
}

# tree_files: the files of the tree in the current folder, a line each.
tree_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files --cached --others --exclude-standard
    else
        sed -n 's|^/\{0,1\}\([^#!*/][^*/]*\)/$|\1|p' .gitignore >"$scratch/ignored"
        find . -type f | sed 's|^\./||' |
            awk 'NR == FNR { ignored[$0]; next } !(substr($0, 1, index($0, "/") - 1) in ignored)' "$scratch/ignored" -
    fi
}

# scripts: the scripts of the tree in the current folder, a line each.
scripts() {
    tree_files | while IFS= read -r file; do
        if [ -f "$file" ] && is_script "$file"; then
            printf '%s\n' "$file"
        fi
    done
}

# lint TREE: the linter over TREE's scripts, run in TREE, which names each
# finding by its file's path there; its findings in $scratch/findings, and
# its status. There must be a script to lint.
lint() (
    cd "$1" || exit
    scripts >"$scratch/scripts"
    [ -s "$scratch/scripts" ] || fail "no script of $linter's language in $1"
    status=0
    case $linter in
    shellcheck) tr '\n' '\0' <"$scratch/scripts" | xargs -0 shellcheck -x -S warning -f gcc ;;
    pyflakes) tr '\n' '\0' <"$scratch/scripts" | xargs -0 pyflakes3 ;;
    esac >"$scratch/findings" 2>&1 || status=$?
    exit "$status"
)

# The made-up tree.
tree=$scratch/tree
mkdir -p "$tree/build"
git init -q "$tree"
echo build/ >"$tree/.gitignore"
printf '%s\n%s\n' "$first_line" "$fault" >"$tree/named.$extension"
printf '#!/usr/bin/env %s\n%s\n' "$interpreter" "$fault" >"$tree/by-env"
printf '#!/usr/bin/%s -u\n%s\n' "$interpreter" "$fault" >"$tree/by-path"
printf '%s\n' "$fault" >"$tree/notes.txt"
printf '#!/bin/%s\n%s\n' "$interpreter" "$fault" >"$tree/build/ignored.$extension"
git -C "$tree" add .
printf '#!/bin/%s\n%s\n' "$interpreter" "$fault" >"$tree/new.$extension"
# expect_faults WHERE: the linter fails on the made-up tree, having found
# each of its scripts and nothing else.
expect_faults() {
    ! lint "$tree" || fail "$1: $linter passed a tree whose every script holds: $fault"
    found=$(LC_ALL=C sort "$scratch/scripts")
    expected=$(printf '%s\n' by-env by-path "named.$extension" "new.$extension")
    [ "$found" = "$expected" ] || fail "$1: the scripts of the made-up tree are found as:
$found
not as:
$expected"
    for script in $expected; do
        grep -q "^$script:" "$scratch/findings" || fail "$1: $linter does not name $script, which holds \"$fault\":
$(cat "$scratch/findings")"
    done
}
expect_faults 'in git'
rm -rf "$tree/.git"
expect_faults 'outside git'

lint "$source" || fail "$linter finds these in the tree's scripts:
$(cat "$scratch/findings")"
echo "$linter finds nothing in the tree's $(wc -l <"$scratch/scripts") scripts"
