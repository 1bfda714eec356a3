#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package holds exactly the program, its gzipped manual page, its
# README, copyright and changelog, the Vim compiler plugin and the Emacs
# package, says what Debian needs to know, passes
# lintian without an error or a warning where lintian is installed, and the
# program in it works. With --static, the program needs no library, and the
# package depends on none. Exits 77, a skip, when lintian is missing.
. "$(dirname "$0")/lib.sh"
build=$1
static=${2:-}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
deb="$scratch/package/zelpin_1.0_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch/package")"

for field in Package Version Architecture Maintainer Section Priority Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
[ "$(dpkg-deb -f "$deb" Package)" = zelpin ] || fail "the package is not named zelpin"
depends=$(dpkg-deb -f "$deb" Depends)
if [ "$static" = --static ]; then
    [ -z "$depends" ] || fail "a static program depends on nothing, yet Depends: $depends"
else
    case $depends in *libc6*) ;; *) fail "a dynamic program depends on libc6, yet Depends: $depends" ;; esac
fi

dpkg-deb -x "$deb" "$scratch/root"
expect_files "$scratch/root" usr/bin/zelpin usr/share/man/man1/zelpin.1.gz \
    usr/share/doc/zelpin/README.md usr/share/doc/zelpin/copyright usr/share/doc/zelpin/changelog.gz \
    usr/share/lintian/overrides/zelpin usr/share/vim/vimfiles/compiler/zelpin.vim \
    usr/share/emacs/site-lisp/zelpin/zelpin.el
gzip -t "$scratch/root/usr/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
gzip -t "$scratch/root/usr/share/doc/zelpin/changelog.gz" || fail "the changelog is not gzipped"
expect_tag_file "$scratch/root/usr/bin/zelpin"

require_tool lintian lintian
# lintian refuses to run as root unless told that it may.
report=$(lintian --allow-root -E --pedantic "$deb" 2>&1) || true
complaints=$(printf '%s\n' "$report" | grep -E '^[EW]: ' || true)
[ -z "$complaints" ] || fail "lintian:
$report"
echo "the Debian package is right"
