#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim or Neovim, the editor given, reads a tag file through the compiler
# plugin that cmake --install lays out, found where the editor looks with no
# setting, and through the README's errorformat
# for those who cannot install it: each lands on the tag's file and line, for
# every tag line of the editors' cases, and the quickfix entry has an empty
# message, with no CR left in it. Exits 77, a skip, when the editor is not
# installed.
#
#   vim_test.sh BUILD vim|nvim
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/editor_cases.sh"
build=$1
editor=$2

case $editor in
vim) require_tool vim vim ;;
nvim) require_tool nvim neovim ;;
*) fail "no such editor: $editor" ;;
esac

install_tree "$build"
# The editor is pointed at the installed tree as the system's defaults point
# it at /usr, and nothing of ours is set: Debian's Vim looks in $VIM/vimfiles,
# $VIM being /usr/share/vim, with its own runtime files in $VIMRUNTIME, and
# Neovim in nvim/site below each folder of XDG_DATA_DIRS, /usr/share among
# them. A home of its own keeps the user's runtime files out.
mkdir "$scratch/home"
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
case $editor in
vim)
    VIMRUNTIME=$(vim -Nu NONE -i NONE -es --cmd 'call writefile([$VIMRUNTIME], "/dev/stdout")' --cmd 'qa!' </dev/null)
    export VIMRUNTIME VIM="$prefix/share/vim"
    ;;
nvim) export XDG_DATA_DIRS="$prefix/share" ;;
esac
efm='set errorformat=%f\ %l:%.%#'
# Where the editor has landed, once it has started: the -c commands run
# before the cursor is put on its line.
report='autocmd VimEnter * call writefile([expand("%"), line("."), getline("."), "[" . getqflist()[0].text . "]"], "landed") | qa!'

# lands FORM ARGUMENT...: the editor, given these arguments, lands on the
# case's line with an empty message.
lands() {
    local form=$1
    shift
    rm -f landed
    "$editor" -Nu NONE -i NONE -n -es --cmd "$report" "$@" </dev/null ||
        fail "$form: $editor exited with status $?"
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s\n[]' "$name" "$line" "$line")" ] ||
        fail "$form with $name landed on $(cat -A landed)"
}

while read -r line name; do
    make_case "$prefix/bin/zelpin" "$line" "$name"
    lands "--cmd 'compiler zelpin' -q" --cmd 'compiler zelpin' -q HERE.TAG
    lands ":compiler zelpin, :cfile" -c 'compiler zelpin' -c 'cfile HERE.TAG'
    lands "--cmd '$efm' -q" --cmd "$efm" -q HERE.TAG
    lands ":$efm, :cfile" -c "$efm" -c 'cfile HERE.TAG'
done <<EOF
$(editor_cases)
EOF
echo "$editor lands on every tag"
