#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows zip holds exactly the program, its manual as plain text, its
# batch file, its README and its licence, and the editors' files laid out as a Windows user
# copies them: vimfiles\compiler\zelpin.vim into the home folder's vimfiles,
# site-lisp\zelpin\zelpin.el into Emacs's site-lisp. Its documents end their
# lines in CR LF, for Notepad; the editors' files are the build's, LF and
# all, as every Vim and Emacs reads them. The manual is Windows's own, with
# its folders, and no Linux path; its commands have no prompt, which cmd
# would take for a command of its own. The program in it works under the
# launcher, and Vim, started by the zip's manual's command line as typed in
# a terminal, jumps to a tag through the zip's plugin; so does Emacs through
# the zip's package, in batch Emacs, which reports where it landed whole.
# Where an editor is missing, the rest still runs and the test ends as
# skipped, naming it.
#
#   zip_test.sh BUILD LAUNCHER VERSION
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
build=$1
launcher=$2
version=$3
source=$(cd "$(dirname "$0")/../.." && pwd)
folder=zelpin-$version-win64

unpack_zip "$build" $folder
expect_files "$scratch/unpacked" $folder/zelpin.exe $folder/zelpin.txt $folder/MARK.BAT $folder/README.md $folder/LICENSE.txt \
    $folder/vimfiles/compiler/zelpin.vim $folder/site-lisp/zelpin/zelpin.el
for text in zelpin.txt MARK.BAT README.md LICENSE.txt; do
    expect_crlf_text "$top/$text"
done
# Each document is its source, line for line, and each editor's file the
# build's, byte for byte.
for text in README.md:README.md LICENSE.txt:LICENSE MARK.BAT:windows/MARK.BAT; do
    tr -d '\r' <"$top/${text%%:*}" | cmp -s - "$source/${text#*:}" || fail "${text%%:*} is not ${text#*:}"
done
for text in vimfiles/compiler/zelpin.vim:"$source/editors/vim/compiler/zelpin.vim" \
    site-lisp/zelpin/zelpin.el:"$build/zelpin.el"; do
    cmp -s "$top/${text%%:*}" "${text#*:}" || fail "${text%%:*} is not ${text#*:}, byte for byte"
done
expect_plain_manual "$top/zelpin.txt"
expect_shipped_readme "$top/README.md" LICENSE.txt
! grep -n '^ *[A-Za-z]:\\[^>]*>' "$top/zelpin.txt" || fail "zelpin.txt shows a command behind a prompt, which cmd runs as a command of its own"
grep -q 'USERPROFILE%\\vimfiles' "$top/zelpin.txt" || fail "zelpin.txt does not say where Vim's plugin goes"
tr -d '\r' <"$top/zelpin.txt" | tr -s ' \n' '  ' | grep -qF "in its folder $folder," ||
    fail "zelpin.txt does not name the zip's folder $folder"
# Its header and footer name the program, not "BSD".
tr -d '\r' <"$top/zelpin.txt" | sed -n '/[^ ]/{p;q}' | grep -v -q BSD || fail "zelpin.txt's header says BSD"
footer=$(tr -d '\r' <"$top/zelpin.txt" | sed -n '/[^ ]/h;${x;p}')
case $footer in "zelpin $version "*) ;; *) fail "zelpin.txt's footer does not name zelpin $version: $footer" ;; esac
! grep -n -e '/usr/' -e '^ *\$ ' "$top/zelpin.txt" || fail "zelpin.txt shows Linux's paths or shell"
grep -q 'vimfiles\\compiler\\zelpin.vim' "$top/README.md" || fail "the README does not say where the Vim plugin goes"
# The zip has no man: the README names its manual as the zip holds it.
tr -d '\r' <"$top/README.md" | grep -qF "\`zelpin.txt\` is the Windows manual" || fail "the README does not name zelpin.txt as the zip's manual"
# Wine without address-space randomization, as start_wine.sh starts it.
expect_tag_file setarch -R "$launcher" "$top/zelpin.exe"

mkdir "$scratch/case" && cd "$scratch/case"
# A Vim of Linux, which reads the plugin as it is in the zip: a CR left in
# it would end each command, and :compiler would fail with E492. The
# zip's vimfiles is copied as the manual says, into the home folder, there
# named .vim, as Vim on Linux names it; then the zip's manual's command,
# as typed in a terminal, lands on a name with a blank at its start and on
# the cp932 bytes of ポート.c, whose file has the UTF-8 name, with nothing
# else on the screen. This fails where Vim, still compatible when it reads
# --cmd, reads the plugin with its continued lines unjoined.
if have_tool vim vim && have_tool tmux tmux; then
    export HOME="$scratch/home"
    mkdir "$HOME"
    cp -R "$top/vimfiles" "$HOME/.vim"
    start=$(tr -d '\r' <"$top/zelpin.txt" | sed -n 's/^ *\(vim --cmd "compiler! zelpin" -q HERE\.TAG\)$/\1/p' | head -n 1)
    [ -n "$start" ] || fail "zelpin.txt gives no vim --cmd \"compiler! zelpin\" -q HERE.TAG"
    export LC_ALL=C.UTF-8
    while IFS=: read -r bytes file; do
        printf "$bytes 42:\r\n" >HERE.TAG
        seq 100 >"$file"
        rm -f landed
        screen=$(in_terminal \
            "':call writefile([expand(\"%\"), line(\".\")], \"landed\") | qa!' Enter" "$start")
        # The file's lines, which are their numbers, the tildes past its end,
        # and the jump's message, which the ruler follows.
        [ -z "$(printf '%s\n' "$screen" | grep -vxE '[0-9]*|~|\(1 of 1\): +[0-9]+,[0-9]+ +(Top|Bot|All|[0-9]+%)')" ] ||
            fail "vim, with the zip's plugin, showed on its screen: $screen"
        [ "$(cat landed)" = "$(printf '%s\n42' "$file")" ] ||
            fail "vim, with the zip's plugin, landed on $(cat -A landed), not $file: $screen"
    done <<'TAGS'
LETTER.TXT:LETTER.TXT
\040lead.c: lead.c
\203\174\201\133\203\147.c:ポート.c
TAGS
    unset LC_ALL
fi
seq 100 >LETTER.TXT
printf 'LETTER.TXT 42:\r\n' >HERE.TAG
if have_tool emacs emacs-nox; then
    emacs --batch -Q --eval "(progn (add-to-list 'load-path \"$top/site-lisp/zelpin\") (require 'zelpin)
        (zelpin-find-tag \"HERE.TAG\")
        (write-region (format \"%s\n%d\" (file-name-nondirectory buffer-file-name) (line-number-at-pos))
                      nil \"landed\"))" </dev/null || fail "emacs exited with status $?"
    [ "$(cat landed)" = "$(printf 'LETTER.TXT\n42')" ] ||
        fail "emacs, with the zip's package, landed on $(cat -A landed)"
fi
finish "the Windows zip is right"
