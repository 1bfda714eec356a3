#!/bin/sh
# SPDX-License-Identifier: MIT
# Vim or Neovim, the editor given, reads a tag file through the compiler
# plugin that cmake --install lays out, found where the editor looks with no
# setting, and through the manual's errorformat for those who cannot
# install it: each lands on the tag's file and line, for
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
# and the README set is one that the editor has. The README's and the
# manual's command lines and typed settings are also run as written, in a
# terminal, on every case, each screen read for an error; the names that
# the editors' reading cases give a tag's bytes, in the quickfix list and
# the location list, are read so; and Neovim's Windows folder in the
# documents is the one that its help names. The other runs start the editor
# with -Nu NONE -es, which reports at once, for the many cases whose result
# is read whole. Exits 77, a skip, when the editor is not installed.
#
#   vim_test.sh PREFIX vim|nvim   (the installed tree, as tests/packages/install_tree.cmake lays it out)
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=editor_cases.sh
. "$(dirname "$0")/editor_cases.sh"
prefix=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
editor=$2
# A user's terminal speaks UTF-8, as Vim then does; a clean environment, as
# CI's fresh Debian gives, names no locale, where Vim would read a tag's
# bytes as Latin-1.
export LANG=C.UTF-8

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
# The manual as its reader sees it, installed with the rest, the blanks
# that begin its lines taken away.
# groff makes it plain text as the build makes the Windows zip's.
require_tool groff groff-base
manual_page() {
    gzip -dc "$prefix/share/man/man1/zelpin.1.gz" | groff -mandoc -Tascii -P-cbou | sed 's/^ *//'
}

# The manual's errorformat for those who cannot install the plugin.
efm=$(manual_page | sed -n 's/^:\(set errorformat=.*\)$/\1/p' | head -n 1)
[ -n "$efm" ] || fail "the manual gives no :set errorformat="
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

# As a user types it, in a terminal: each command line of the README and
# the manual that starts the editor on HERE.TAG, run as it is written, with
# no other option and nothing but the installed files set, lands on each
# case's file and line, and the screen shows no error and no Press ENTER,
# once start-up and the plugin's own VimEnter are done; so do the manual's
# lines typed into a running editor, each setting followed by :cfile
# HERE.TAG. The cases: every tag line of the editors' cases, and the cp932
# bytes of ポート.c, whose file has the UTF-8 name. A plugin that fails when
# Vim, still compatible while it runs --cmd, reads it with its continued
# lines unjoined fails here: its VimEnter stops with E116, and the plugin's
# readings are lost. The
# errorformat typed in, which drops the blanks that begin a name (CAVEATS)
# and reads a name as its bytes, is given the other cases alone.
typed_report=':call writefile([expand("%"), line("."), getline("."), v:errmsg], "landed") | qa!'

# The lines of a screen that shows a file of the lines 1 to 100 after -q:
# the file's lines, the tildes past its end, the jump's message "(1 of 1):",
# which Vim's ruler follows, and Neovim's status line, the name and the
# ruler.
ruler='[0-9]+,[0-9]+(-[0-9]+)? +(Top|Bot|All|[0-9]+%)'
case $editor in
vim) only_the_file="[0-9]*|~|\\(1 of 1\\): +$ruler" ;;
nvim) only_the_file="[0-9]*|~|\\(1 of 1\\):|.* +$ruler" ;;
esac

# typed_lands FORM COMMAND_LINE [KEYS]: COMMAND_LINE, run in a terminal, then
# the tmux keys KEYS and the report typed, lands on the case's line with no
# error on the screen or in v:errmsg.
typed_lands() {
    rm -f landed
    screen=$(in_terminal "${3:-} $(quoted "$typed_report") Enter" "$2")
    ! printf '%s\n' "$screen" | grep -qE 'Error|^E[0-9]+:|Press ENTER|-- More --' ||
        fail "$1 with $name showed on its screen: $screen"
    # Started on HERE.TAG, the screen shows the file, whose lines are their
    # numbers, and the jump's message, and a status line, and nothing else.
    [ -n "${3:-}" ] || [ -z "$(printf '%s\n' "$screen" | grep -vxE "$only_the_file")" ] ||
        fail "$1 with $name showed more than the file on its screen: $screen"
    [ "$(cat landed 2>&1)" = "$(printf '%s\n%s\n%s\n' "$name" "$line" "$line")" ] ||
        fail "$1 with $name landed on $(cat -A landed 2>&1); its screen: $screen"
}

# The command lines that start the editor on HERE.TAG, and the lines that
# the manual has typed before :cfile HERE.TAG.
starts=$({
    sed -n "s/^ *\(\$ \)\{0,1\}\($editor --cmd .* -q HERE\.TAG\)\$/\2/p" "$source/README.md"
    manual_page | sed -n "s/^\$ \($editor --cmd .* -q HERE\.TAG\)\$/\1/p"
} | sort -u)
settings=$(manual_page | awk '/^:cfile HERE\.TAG$/ && previous ~ /^:/ { print previous } { previous = $0 }' | sort -u)
[ -n "$starts" ] && [ -n "$settings" ] ||
    fail "the README and the manual give no $editor --cmd ... -q HERE.TAG, or the manual no setting before :cfile HERE.TAG"

# typed_case_lands: every start and every setting lands on the case; those
# of the errorformat typed in where $typed_efm_too is set.
typed_case_lands() (
    while IFS= read -r start; do
        case $start in *errorformat*) [ -n "$typed_efm_too" ] || continue ;; esac
        typed_lands "$start" "$start"
    done <<STARTS
$starts
STARTS
    while IFS= read -r setting; do
        case $setting in *errorformat*) [ -n "$typed_efm_too" ] || continue ;; esac
        typed_lands "$editor, then $setting and :cfile HERE.TAG" "$editor" \
            "$(quoted "$setting") Enter ':cfile HERE.TAG' Enter"
    done <<SETTINGS
$settings
SETTINGS
)
export LC_ALL=C.UTF-8
while IFS= read -r case; do
    case_fields "$case"
    make_case "$prefix/bin/zelpin" "$line" "$name"
    case $name in ' '*) typed_efm_too='' ;; *) typed_efm_too=yes ;; esac
    typed_case_lands
done <<CASES
$(editor_cases)
CASES
name=ポート.c line=7 typed_efm_too=''
make_case "$prefix/bin/zelpin" "$line" "$(printf '\203\174\201\133\203\147.c')"
mv "$(printf '\203\174\201\133\203\147.c')" "$name"
typed_case_lands
unset LC_ALL

# The session of make_session as a user has it in a terminal: the editor
# started by each of the command lines above that sets the compiler, then,
# typed in it, for each next tag, its mark run and :cfile HERE.TAG. Each tag
# lands, with no error on the screen that the editor starts with, or in
# v:errmsg after the last; this fails where the plugin's QuickFixCmdPost
# stops, as it does when a compatible Vim has read the plugin.
typed_where=':call writefile([expand("%"), line("."), getline(".")], "landed", "a")'
export LC_ALL=C.UTF-8
make_session "$prefix/bin/zelpin"
keys="$(quoted "$typed_where") Enter"
for next in $(seq 2 "$marks"); do
    keys="$keys $(quoted ":call system('sh mark-$next.sh')") Enter ':cfile HERE.TAG' Enter $(quoted "$typed_where") Enter"
done
keys="$keys $(quoted ':call writefile([v:errmsg], "errors") | qa!') Enter"
printf '%s\n' "$starts" | grep -v errorformat | while IFS= read -r start; do
    rm -f landed errors
    sh mark-1.sh
    screen=$(in_terminal "$keys" "$start")
    ! printf '%s\n' "$screen" | grep -qE 'Error|^E[0-9]+:|Press ENTER|-- More --' ||
        fail "$start showed on its screen: $screen"
    [ "$(cat landed)" = "$expected" ] && [ "$(cat errors)" = '' ] ||
        fail "$start, then :cfile HERE.TAG for one tag after another, landed on $(cat -A landed), with the error $(cat errors)"
done
unset LC_ALL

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

# The names that the tag's bytes are read as, for every reading case, as a
# user has them in a terminal: started by the README's command line, with
# the manual's --cmd "set makeencoding=cp932" where the case sets it, and
# in a running editor, the setting typed, then :compiler! zelpin and each of
# :cfile, :cgetfile, :lfile and :lgetfile. The entry is named so in the
# list that the command fills, the quickfix list or the window's location
# list, and the other stays empty; a jump lands on it; the one buffer
# listed that has a name is the one landed on, and none where nothing
# jumps (Neovim, not Vim, lists the first, empty one after -q). This
# fails where :lfile's entries are not renamed, or renamed into the
# quickfix list; where, with makeencoding set, another reading's file
# replaces the cp932 name; where a missing name that begins with a blank
# keeps Vim's reading, which drops the blank; and where the empty buffer
# that -q opened for Vim's reading of a renamed entry is left.
names_of='map(%s, "bufname(v:val.bufnr)")'
listed='filter(map(filter(range(1, bufnr("$")), "buflisted(v:val)"), "bufname(v:val)"), "!empty(v:val)")'
# shellcheck disable=SC2059 # The two lists' names.
lists_report=":call writefile([expand('%'), line('.'), string($(printf "$names_of" 'getqflist()')), string($(printf "$names_of" 'getloclist(0)')), string($listed), v:errmsg], 'landed') | qa!"

# reads_as FORM COMMAND_LINE KEYS JUMPED LIST: COMMAND_LINE, run in a
# terminal, then the tmux keys KEYS, reads the case's tag as $read_as into
# LIST, qf or loc; JUMPED is yes where it jumps there, to line 7 of the file
# where it is there.
reads_as() (
    entry="['$read_as']" quickfix=[] location=[] landed_on='' at=1 buffers=[]
    if [ "$5" = qf ]; then quickfix=$entry; else location=$entry; fi
    # A file that is missing opens as a new, empty buffer, at its first line.
    [ "$4" != yes ] || landed_on=$read_as at=1 buffers=$entry
    [ "$4" != yes ] || [ ! -e "$read_as" ] || at=7
    rm -f landed
    screen=$(in_terminal "$3 $(quoted "$lists_report") Enter" "$2")
    ! printf '%s\n' "$screen" | grep -qE 'Error|^E[0-9]+:|Press ENTER|-- More --' ||
        fail "$1 with $bytes showed on its screen: $screen"
    [ "$(cat landed 2>&1)" = "$(printf '%s\n' "$landed_on" "$at" "$quickfix" "$location" "$buffers" '')" ] ||
        fail "$1 with $bytes read it as (landed on, line, quickfix list, location list, buffers listed, error) $(cat -A landed 2>&1), not as '$read_as'; its screen: $screen"
)
export LC_ALL=C.UTF-8
compiler_start=$(printf '%s\n' "$starts" | grep -v errorformat | head -n 1)
compiler_setting=$(printf '%s\n' "$settings" | grep '^:compiler' | head -n 1)
while IFS= read -r case; do
    reading_fields "$case"
    make_reading_case "$prefix/bin/zelpin"
    start=$compiler_start keys=''
    if [ -n "$setting" ]; then
        start="$editor --cmd \"$forcing\" ${start#"$editor "}"
        keys="$(quoted ":$forcing") Enter"
    fi
    reads_as "$start" "$start" '' yes qf
    keys="$keys $(quoted "$compiler_setting") Enter"
    reads_as "$editor, :cfile" "$editor" "$keys ':cfile HERE.TAG' Enter" yes qf
    reads_as "$editor, :cgetfile" "$editor" "$keys ':cgetfile HERE.TAG' Enter" no qf
    reads_as "$editor, :lfile" "$editor" "$keys ':lfile HERE.TAG' Enter" yes loc
    reads_as "$editor, :lgetfile" "$editor" "$keys ':lgetfile HERE.TAG' Enter" no loc
done <<CASES
$(reading_cases)
CASES
unset LC_ALL

# The plugin reads itself under Vim's own cpoptions and gives the user's
# back: a user's "C", and a compatible Vim's whole Vi value, which --cmd
# runs under, are left as they were. Neovim is never compatible.
cd "$scratch"
for before in 'set cpo+=C' 'set compatible'; do
    [ "$editor,$before" != 'nvim,set compatible' ] || continue
    rm -f landed
    "$editor" -u NONE -i NONE -n -es --cmd "$before" --cmd "let g:before = &cpo" --cmd 'compiler! zelpin' \
        --cmd 'call writefile([g:before, &cpo], "landed") | qa!' </dev/null
    [ "$(sed -n 1p landed)" = "$(sed -n 2p landed)" ] ||
        fail "$editor, $before, has cpoptions $(sed -n 2p landed) after :compiler! zelpin, not $(sed -n 1p landed)"
done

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
# Neovim's folder on Windows, stdpath('config'), as Neovim's own help gives
# it, ~/AppData/Local/nvim, is the one that the README and the manual's
# Windows page send its users to, in the names of Windows's own variables:
# %LOCALAPPDATA% is ~\AppData\Local, %APPDATA% ~\AppData\Roaming.
if [ "$editor" = nvim ]; then
    runtime=$(nvim --clean --headless -c 'call writefile([$VIMRUNTIME], "/dev/stdout")' -c 'qa!' </dev/null)
    folder=$(sed -n '/^CONFIG DIRECTORY/,/^$/s/^ *Windows: *[^ ]* *\(~[^ ]*\)$/\1/p' "$runtime/doc/starting.txt" |
        sed 's|^~/AppData/Local/|%LOCALAPPDATA%/|; s|^~/AppData/Roaming/|%APPDATA%/|; s|^~/|%USERPROFILE%/|; s|/|\\|g')
    case $folder in %*%\\*) ;; *) fail "Neovim's help gives no Windows folder of its own: '$folder'" ;; esac
    named=$({ manual_text; cat "$source/README.md"; } | grep -oE '%[A-Z]+%\\nvim' | sort -u)
    [ "$named" = "$folder" ] || fail "the README and the manual send Neovim's users on Windows to $(printf '%s ' $named)not to $folder alone"
fi
echo "$editor lands on every tag"
