#!/bin/sh
# SPDX-License-Identifier: MIT
# cmake --install --strip lays out the program, its manual page, its README, copyright
# and changelog, the compiler plugin for Vim and for Neovim, the Emacs
# package, and the installed program works. The installed program holds no
# .comment section, the compiler's and the C library's notes, which strip
# keeps. Lintian's override is the Debian package's alone, below /usr.
#
#     install_test.sh PREFIX   (the installed tree, as tests/packages/install_tree.cmake lays it out)
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
prefix=$1

expect_files "$prefix" bin/zelpin share/man/man1/zelpin.1.gz \
    share/doc/zelpin/README.md share/doc/zelpin/copyright share/doc/zelpin/changelog.gz \
    share/vim/vimfiles/compiler/zelpin.vim \
    share/nvim/site/compiler/zelpin.vim \
    share/emacs/site-lisp/zelpin/zelpin.el
[ ! -e "$prefix/share/lintian" ] || fail "an install below $prefix, not /usr, has lintian's override"
gzip -t "$prefix/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
expect_tag_file "$prefix/bin/zelpin"
require_tool readelf binutils
sections=$(readelf --section-headers --wide "$prefix/bin/zelpin") || fail "readelf cannot read the installed program"
printf '%s\n' "$sections" | grep -q ' \.text ' || fail "readelf shows no .text of the installed program:
$sections"
! printf '%s\n' "$sections" | grep -q ' \.comment ' || fail "the installed program holds a .comment section:
$(readelf --string-dump=.comment "$prefix/bin/zelpin")"
echo "the installed tree is right"
