#!/bin/sh
# SPDX-License-Identifier: MIT
# The Linux manual page is Linux's own: its shell examples and the package's
# paths, where Debian's Vim and Neovim find the plugin with no setting, and
# none of the Windows or DOS paragraphs, prompts or folders that the same
# source holds for those platforms. Exits 77, a skip, when mandoc is missing.
#
#   linux_manual_test.sh PAGE
. "$(dirname "$0")/lib.sh"
page=$1

require_tool mandoc mandoc
mandoc -Tascii "$page" | sed "s/.$(printf '\b')//g" >"$scratch/page.txt"
for text in '$ zelpin LETTER.TXT 42 HERE.TAG' "\$ nvim --cmd 'compiler zelpin' -q HERE.TAG" \
    /usr/share/vim/vimfiles/compiler/zelpin.vim /usr/share/nvim/site/compiler/zelpin.vim \
    'relative to the directory that zelpin ran in' 'the superuser writes'; do
    grep -qF -e "$text" "$scratch/page.txt" || fail "the Linux page does not say: $text"
done
! grep -n -e 'C:\\' -e 'On Windows' -e 'On DOS' -e 'code page' -e 'USERPROFILE' -e 'set rtp' "$scratch/page.txt" ||
    fail "the Linux page shows another platform's paragraphs, or a setting that Neovim does not need"
echo "the Linux manual page is Linux's own"
