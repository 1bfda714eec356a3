#!/bin/sh
# SPDX-License-Identifier: MIT
# One rule in every editor: the tag line names the file as zelpin was given
# it, so a relative name is relative to the directory that zelpin ran in,
# wherever the tag file is kept. zelpin, run in a checkout, writes its tag
# file into another directory, which holds a file of the same name too. Vim
# and Neovim started in the checkout (-q), and Emacs's zelpin-find-tag called
# from a buffer of the checkout, each open the checkout's file at the tag's
# line. For a file that does not exist, zelpin-find-tag signals a user-error
# that names it, and where it looked for a relative one, and visits nothing;
# Vim and Neovim open it as a new, empty buffer, as the manual says. The
# editors run with -Nu NONE -es and --batch -Q, which report the folder of
# the file opened whole; vim_test.sh runs the documents' command lines as
# typed. Exits 77, a skip, when an editor is missing.
#
#   relative_name_test.sh PREFIX   (the installed tree, as tests/packages/install_tree.cmake lays it out)
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
prefix=$1

require_tool vim vim
require_tool nvim neovim
require_tool emacs emacs-nox

# The editors find the installed files as vim_test.sh points them there.
mkdir "$scratch/home"
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
VIMRUNTIME=$(vim -Nu NONE -i NONE -es --cmd 'call writefile([$VIMRUNTIME], "/dev/stdout")' --cmd 'qa!' </dev/null)
export VIMRUNTIME VIM="$prefix/share/vim" XDG_DATA_DIRS="$prefix/share"

checkout="$scratch/checkout"
tags="$scratch/x"
mkdir -p "$checkout/src" "$tags/src"
seq 100 >"$checkout/src/a.c"
echo 'a file of the checkout' >"$checkout/README"
# The same name beside the tag file, with other lines: not the tag's file.
seq 101 200 >"$tags/src/a.c"
cd "$checkout"
"$prefix/bin/zelpin" src/a.c 21 "$tags/GREP.TAG" || fail "zelpin exited with status $?"
"$prefix/bin/zelpin" src/gone.c 5 "$tags/GONE.TAG" || fail "zelpin exited with status $?"
"$prefix/bin/zelpin" "$checkout/src/gone.c" 5 "$tags/ABSENT.TAG" || fail "zelpin exited with status $?"

# vim_lands EDITOR TAG FILE LINE TEXT...: EDITOR, started here with TAG,
# lands on FILE, a full name, at LINE, which holds TEXT, in a buffer of as
# many lines as given after LINE.
vim_lands() (
    editor=$1 tag=$2
    shift 2
    rm -f "$scratch/landed"
    "$editor" -Nu NONE -i NONE -n -es \
        --cmd "autocmd VimEnter * call writefile([expand('%:p'), line('.'), getline('.'), line('\$')], '$scratch/landed') | qa!" \
        --cmd 'compiler zelpin' -q "$tag" </dev/null || fail "$editor -q $tag exited with status $?"
    [ "$(cat "$scratch/landed")" = "$(printf '%s\n' "$@")" ] ||
        fail "$editor -q $tag in $PWD landed on $(cat -A "$scratch/landed")"
)
for editor in vim nvim; do
    vim_lands "$editor" "$tags/GREP.TAG" "$checkout/src/a.c" 21 21 100
    vim_lands "$editor" "$tags/GONE.TAG" "$checkout/src/gone.c" 1 '' 1
done
[ ! -e "$checkout/src/gone.c" ] || fail "an editor wrote src/gone.c"

# emacs_finds TAG: Emacs, started in the scratch directory, calls
# zelpin-find-tag for TAG from a buffer of the checkout, and writes to
# $scratch/found what it visited, or the user-error it signalled and the
# files that its buffers visit.
emacs_finds() {
    rm -f "$scratch/found"
    (cd "$scratch" && emacs --batch -Q --eval "(progn
        (add-to-list 'load-path \"$prefix/share/emacs/site-lisp/zelpin\")
        (require 'zelpin)
        (set-buffer (find-file-noselect \"$checkout/README\"))
        (let ((found (condition-case failure
                         (progn (zelpin-find-tag \"$1\")
                                (format \"%s\n%d\n%s\" buffer-file-name (line-number-at-pos)
                                        (buffer-substring (line-beginning-position) (line-end-position))))
                       (user-error (format \"user-error: %s\n%s\" (error-message-string failure)
                                           (mapconcat #'identity (delq nil (mapcar #'buffer-file-name (buffer-list)))
                                                      \" \"))))))
          (write-region found nil \"$scratch/found\")))" </dev/null >"$scratch/emacs.log" 2>&1) ||
        fail "emacs exited with status $?: $(cat "$scratch/emacs.log")"
}
emacs_finds "$tags/GREP.TAG"
[ "$(cat "$scratch/found")" = "$(printf '%s\n21\n21' "$checkout/src/a.c")" ] ||
    fail "zelpin-find-tag from $checkout visited $(cat "$scratch/found")"
emacs_finds "$tags/GONE.TAG"
[ "$(cat "$scratch/found")" = "user-error: No file src/gone.c in $checkout/ (the tag file names it relative to the folder zelpin ran in)
$checkout/README" ] || fail "zelpin-find-tag for a missing file: $(cat "$scratch/found")"
emacs_finds "$tags/ABSENT.TAG"
[ "$(cat "$scratch/found")" = "user-error: No file $checkout/src/gone.c
$checkout/README" ] || fail "zelpin-find-tag for a missing file named in full: $(cat "$scratch/found")"
echo "every editor takes a relative name from where zelpin ran"
