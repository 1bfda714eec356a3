#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim or Neovim, the editor given, reads a tag file through the compiler
# plugin that cmake --install lays out, found where the editor looks with no
# setting, and through the README's errorformat
# for those who cannot install it: each lands on the tag's file and line, for
# every tag line of the editors' cases, and the quickfix entry has an empty
# message, with no CR left in it, the blanks that begin or end a name kept.
# In one session started as the manual says, with no other setting, tags
# marked one after another, read by :cfile from the buffer that the last one
# opened, each land: a UTF-8 name, the cp932 bytes of one, as zelpin.exe
# writes them on Japanese Windows, a cp932 name whose file has the Shift JIS
# reading's characters (波〜線.c), and a Windows folder's backslash, which is
# a character of the name; this fails where the manual's :compiler sets the
# buffer's errorformat alone, or a tag is read as its bytes alone. The
# manual's setting that reads every tag as cp932 lands on the UTF-8 name
# where a file of the bytes is there too, and every option that the manual
# and the README set is one that the editor has. Exits 77, a skip, when the
# editor is not installed.
#
#   vim_test.sh PREFIX vim|nvim   (the installed tree, as tests/packages/install_tree.cmake lays it out)
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=editor_cases.sh
. "$(dirname "$0")/editor_cases.sh"
prefix=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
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
# Where the editor has landed, once it has started, after the plugin's own
# VimEnter, which the -c commands define this after: the -c commands run
# before the cursor is put on its line.
report='autocmd VimEnter * call writefile([expand("%"), line("."), getline("."), "[" . getqflist()[0].text . "]"], "landed") | qa!'

# lands FORM ARGUMENT...: the editor, given these arguments, lands on the
# case's line with an empty message.
lands() (
    form=$1
    shift
    rm -f landed
    "$editor" -Nu NONE -i NONE -n -es "$@" -c "$report" </dev/null ||
        fail "$form: $editor exited with status $?"
    [ "$(cat landed)" = "$(printf '%s\n%s\n%s\n[]' "$name" "$line" "$line")" ] ||
        fail "$form with $name landed on $(cat -A landed)"
)

while IFS= read -r case; do
    case_fields "$case"
    make_case "$prefix/bin/zelpin" "$line" "$name"
    lands "--cmd 'compiler zelpin' -q" --cmd 'compiler zelpin' -q HERE.TAG
    lands ":compiler zelpin, :cfile" -c 'compiler zelpin' -c 'cfile HERE.TAG'
    # The errorformat typed in drops the blanks that begin a name (CAVEATS).
    case $name in
    ' '*) ;;
    *)
        lands "--cmd '$efm' -q" --cmd "$efm" -q HERE.TAG
        lands ":$efm, :cfile" -c "$efm" -c 'cfile HERE.TAG'
        ;;
    esac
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
# quickfix_name TAG [SETTING]: the file name of the quickfix entry that the
# editor, given TAG, makes, as a full name, the plugin's or SETTING's.
quickfix_name() {
    rm -f landed
    "$editor" -Nu NONE -i NONE -n -es --cmd "${2:-compiler zelpin}" -q "$1" \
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
seq 100 >' LEAD.TXT'
"$prefix/bin/zelpin" ' LEAD.TXT' 7 HERE.TAG
[ "$(quickfix_name HERE.TAG "$efm")" = "$PWD/LEAD.TXT" ] ||
    fail "$editor, with the errorformat typed in, reads ' LEAD.TXT' as $(cat landed), not LEAD.TXT"

# manual_text: the editors' text of the manual's source, its escaped
# backslashes and its hyphens as they are typed.
manual_text() {
    sed 's/\\e/\\/g; s/\\-/-/g' "$source/man/zelpin.1.in"
}

# One session, started as the manual says, the compiler set by it alone:
# the tags of make_session, each read by :cfile, typed in the buffer that the
# last one opened; mark-1.sh marks before the editor starts, for -q.
start=$(manual_text | sed -n "s/^\$ $editor --cmd '\(compiler[^']*\)' -q HERE\.TAG\$/\1/p")
command=$(manual_text | sed -n 's/^:\(compiler.*\)$/\1/p' | head -n 1)
[ -n "$start" ] && [ -n "$command" ] || fail "the manual gives no $editor --cmd 'compiler ...' -q HERE.TAG or :compiler"
export LC_ALL=C.UTF-8
make_session "$prefix/bin/zelpin"
{
    echo 'call writefile([expand("%"), line("."), getline(".")], "landed", "a")'
    for next in $(seq 2 "$marks"); do
        echo "call system('sh mark-$next.sh')"
        echo 'cfile HERE.TAG'
        echo 'call writefile([expand("%"), line("."), getline(".")], "landed", "a")'
    done
    echo 'qa!'
} >session.vim
# in_session FORM ARGUMENT...: the session, started so, lands on every tag;
# autocommands nest in it as in a user's typing.
in_session() (
    form=$1
    shift
    rm -f landed
    sh mark-1.sh
    "$editor" -Nu NONE -i NONE -n -es "$@" -c 'autocmd VimEnter * nested source session.vim' </dev/null ||
        fail "$form: $editor exited with status $?"
    [ "$(cat landed)" = "$expected" ] || fail "$form, one tag after another, landed on $(cat -A landed)"
)
in_session "--cmd '$start' -q" --cmd "$start" -q HERE.TAG
in_session ":$command, :cfile" -c "$command" -c 'cfile HERE.TAG'

# The manual's one reading, cp932, for every tag line: ポート.c and 表示.c,
# whose cp932 bytes are given (the second byte of 表 is 0x5C, a
# backslash's), land on the UTF-8 name, though a file of the bytes is there.
forcing=$(manual_text | sed -n 's/^:\(set [a-z]*=cp932\)$/\1/p')
[ -n "$forcing" ] || fail "the manual gives no :set OPTION=cp932"
line=7
while read -r name cp932; do
    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    seq 100 >"$name"
    printf "$cp932 7:\r\n" >HERE.TAG
    cp "$name" "$(printf "$cp932")"
    lands "--cmd '$forcing' --cmd 'compiler zelpin' -q" \
        --cmd "$forcing" --cmd 'compiler zelpin' -q HERE.TAG
    lands ":$forcing, :compiler zelpin, :cfile" \
        -c "$forcing" -c 'compiler zelpin' -c 'cfile HERE.TAG'
done <<'EOF'
ポート.c \203\174\201\133\203\147.c
表示.c \225\134\216\246.c
EOF

# Every option that the manual and the README set, by :set NAME= or
# --cmd 'set NAME=', is the editor's, as the editor itself says; a batch
# file's set is cmd's.
options=$({ manual_text; cat "$source/README.md"; } | grep -oE "(:|')set [a-z]*=" | sed "s/^[:']set \(.*\)=\$/\1/" | sort -u)
[ -n "$options" ] || fail "no set OPTION= in the manual or the README"
for option in $options; do
    rm -f landed
    "$editor" -Nu NONE -i NONE -n -es -c "call writefile([exists('+$option')], 'landed') | qa!" </dev/null
    [ "$(cat landed)" = 1 ] || fail "$editor has no option '$option', which the manual or the README sets"
done
echo "$editor lands on every tag"
