#!/bin/sh
# SPDX-License-Identifier: MIT
# The Linux manual page is Linux's own: its shell examples, and none of the
# Windows or DOS paragraphs, prompts or folders that the same source holds
# for those platforms. The page of the distribution packages, the .deb, the
# RPM and the Arch package, names the packages' paths below /usr, where
# each distribution's Vim and Neovim find the plugin with no setting, and
# names no one distribution's package, nor the tarball; the tarball's names
# the tarball's layout below share/, and no path below /usr that the
# tarball would install. Exits 77, a skip, when mandoc is missing.
#
#   linux_manual_test.sh PAGE package
#   linux_manual_test.sh PAGE tarball VERSION
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
page=$1
package=$2

require_tool mandoc mandoc
mandoc -Tascii "$page" | sed "s/.$(printf '\b')//g" >"$scratch/page.txt"
# The page's text on one line, since a path may be cut at a line's end.
tr -s ' \n' '  ' <"$scratch/page.txt" >"$scratch/page.line"
case $package in
package)
    paths='/usr/share/vim/vimfiles/compiler/zelpin.vim /usr/share/nvim/site/compiler/zelpin.vim
        /usr/share/emacs/site-lisp/zelpin/'
    ! grep -n -i -w -e 'tarball' -e 'Debian' -e 'RPM' -e 'Arch' "$scratch/page.txt" ||
        fail "the packages' page speaks of the tarball, or of one distribution's package alone"
    ;;
tarball)
    version=${3:?give the version, whose tarball the page names}
    paths="zelpin-$version-linux-MACHINE share/vim/vimfiles/compiler/zelpin.vim share/nvim/site/compiler/zelpin.vim
        share/emacs/site-lisp/zelpin/zelpin.el"
    ! grep -n -e '/usr/share' -e 'package installs' "$scratch/page.txt" ||
        fail "the tarball's page names what the packages install"
    ;;
*) fail "unknown package $package" ;;
esac
for text in '$ zelpin LETTER.TXT 42 HERE.TAG' "\$ nvim --cmd 'compiler! zelpin' -q HERE.TAG" \
    'relative to the directory that zelpin ran in' 'the superuser can write' $paths; do
    grep -qF -e "$text" "$scratch/page.line" || fail "the $package page does not say: $text"
done
! grep -n -e 'C:\\' -e 'On Windows' -e 'On DOS' -e 'code page' -e 'USERPROFILE' -e 'set rtp' "$scratch/page.txt" ||
    fail "the Linux page shows another platform's paragraphs, or a setting that Neovim does not need"
echo "the Linux manual page is Linux's own"
