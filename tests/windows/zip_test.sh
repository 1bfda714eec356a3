#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows zip holds exactly the program, its manual as plain text, its
# README and its licence, and the editors' files laid out as a Windows user
# copies them: vimfiles\compiler\zelpin.vim into the home folder's vimfiles,
# site-lisp\zelpin\zelpin.el into Emacs's site-lisp. Every text file in it
# ends its lines in CR LF. The program in it works under the launcher, and
# Emacs reads a tag file through the package as it is in
# the zip, CR LF and all, where it is installed. Vim on Windows reads a CR LF
# script as Vim elsewhere cannot, so the plugin is checked against its source.
. "$(dirname "$0")/../lib.sh"
build=$1
launcher=$2
source=$(cd "$(dirname "$0")/../.." && pwd)
folder=zelpin-1.0-win64

unpack_zip "$build" $folder
expect_files "$scratch/unpacked" $folder/zelpin.exe $folder/zelpin.txt $folder/README.md $folder/LICENSE.txt \
    $folder/vimfiles/compiler/zelpin.vim $folder/site-lisp/zelpin/zelpin.el
expect_crlf_text "$top/zelpin.txt"
# Each of the others is its source, line for line.
for text in README.md:README.md LICENSE.txt:LICENSE vimfiles/compiler/zelpin.vim:editors/vim/compiler/zelpin.vim \
    site-lisp/zelpin/zelpin.el:editors/emacs/zelpin.el; do
    expect_crlf_text "$top/${text%%:*}"
    tr -d '\r' <"$top/${text%%:*}" | cmp -s - "$source/${text#*:}" || fail "${text%%:*} is not ${text#*:}"
done
expect_plain_manual "$top/zelpin.txt"
grep -q 'vimfiles\\compiler\\zelpin.vim' "$top/README.md" || fail "the README does not say where the Vim plugin goes"
# Wine without address-space randomization, as start_wine.sh starts it.
expect_tag_file setarch -R "$launcher" "$top/zelpin.exe"

mkdir "$scratch/case" && cd "$scratch/case"
seq 100 >LETTER.TXT
printf 'LETTER.TXT 42:\r\n' >HERE.TAG
if command -v emacs >/dev/null; then
    emacs --batch -Q --eval "(progn (add-to-list 'load-path \"$top/site-lisp/zelpin\") (require 'zelpin)
        (zelpin-find-tag \"HERE.TAG\")
        (write-region (format \"%s\n%d\" (file-name-nondirectory buffer-file-name) (line-number-at-pos))
                      nil \"landed\"))" </dev/null || fail "emacs exited with status $?"
    [ "$(cat landed)" = "$(printf 'LETTER.TXT\n42')" ] ||
        fail "emacs, with the zip's package, landed on $(cat -A landed)"
else
    echo "no emacs here: the zip's Emacs package is not tried"
fi
echo "the Windows zip is right"
