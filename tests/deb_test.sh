#!/bin/sh
# The Debian package holds exactly the program, its gzipped manual page and its
# README, says what Debian needs to know, and the program in it works.
# With --static, the program needs no library, and the package depends on none.
. "$(dirname "$0")/lib.sh"
build=$1
static=${2:-}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
deb="$scratch/package/zelpin_1.0_amd64.deb"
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
expect_files "$scratch/root" usr/bin/zelpin usr/share/man/man1/zelpin.1.gz usr/share/doc/zelpin/README.md
gzip -t "$scratch/root/usr/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
expect_tag_file "$scratch/root/usr/bin/zelpin"
echo "the Debian package is right"
