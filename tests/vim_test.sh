#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim or Neovim, the editor given, reads a tag file through the compiler
# plugin that cmake --install lays out, found where the editor looks with no
# setting, and through the README's errorformat
# for those who cannot install it: each lands on the tag's file and line, for
# every tag line of the editors' cases, and the quickfix entry has an empty
# message, with no CR left in it; and, with 'makeencoding' set to cp932, on
# UTF-8-named files through tag lines in cp932, as zelpin.exe writes them on
# Japanese Windows. Exits 77, a skip, when the editor is not installed.
#
#   vim_test.sh PREFIX vim|nvim   (the installed tree, as tests/install_tree.cmake lays it out)
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/editor_cases.sh"
prefix=$1
editor=$2

case $editor in
vim) require_tool vim vim ;;
nvim) require_tool nvim neovim ;;
*) fail "no such editor: $editor" ;;
esac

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
efm='set errorformat=%f\ %l:%\\r%\\='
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
    # The line number is the last field whether the line ends in CR LF, LF
    # or nothing.
    for line_end in '\n' ''; do
        printf "%s %s:$line_end" "$name" "$line" >HERE.TAG
        lands "--cmd 'compiler zelpin' -q, line end '$line_end'" --cmd 'compiler zelpin' -q HERE.TAG
    done
done <<EOF
$(editor_cases)
EOF

# What the manual's CAVEATS say the editor does with a tag's file name: it
# expands an environment variable in it, and keeps only the first 1023 bytes
# of a longer one: here a name of 1099 bytes, a path of folders, since a
# file system takes 255 bytes at most in each part.
# quickfix_name TAG: the file name of the quickfix entry that the editor,
# given TAG, makes, as a full name.
quickfix_name() {
    rm -f landed
    "$editor" -Nu NONE -i NONE -n -es --cmd 'compiler zelpin' -q "$1" \
        -c "call writefile([fnamemodify(bufname(getqflist()[0].bufnr), ':p')], 'landed') | qa!" </dev/null ||
        fail "$editor -q $1 exited with status $?"
    cat landed
}
cd "$(mktemp -d "$scratch/case-XXXXXX")"
"$prefix/bin/zelpin" '$HOME.txt' 7 HERE.TAG
[ "$(quickfix_name HERE.TAG)" = "$HOME.txt" ] || fail "$editor reads \$HOME.txt as $(cat landed), not $HOME.txt"
part=$(printf '%099d' 0)
long="$part/$part/$part/$part/$part/$part/$part/$part/$part/$part/$part"
"$prefix/bin/zelpin" "$long" 7 HERE.TAG
[ "$(quickfix_name HERE.TAG)" = "$PWD/$(printf '%.1023s' "$long")" ] ||
    fail "$editor reads a name of ${#long} bytes as $(cat landed), not its first 1023 bytes"

# A tag file made on Windows in code page 932, read where the names of files
# are UTF-8, as a Linux user's locale has them: with 'makeencoding' set to
# cp932, the editor reads the tag line as cp932, and lands on the file of
# the UTF-8 name. The second byte of 表 in cp932 is 0x5C, a backslash's.
export LC_ALL=C.UTF-8
line=7
while read -r name cp932; do
    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    seq 100 >"$name"
    printf "$cp932 7:\r\n" >HERE.TAG
    lands "--cmd 'set makeencoding=cp932' --cmd 'compiler zelpin' -q" \
        --cmd 'set makeencoding=cp932' --cmd 'compiler zelpin' -q HERE.TAG
    lands ":set makeencoding=cp932, :compiler zelpin, :cfile" \
        -c 'set makeencoding=cp932' -c 'compiler zelpin' -c 'cfile HERE.TAG'
done <<'EOF'
ポート.c \203\174\201\133\203\147.c
表示.c \225\134\216\246.c
EOF
echo "$editor lands on every tag"
