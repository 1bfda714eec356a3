#!/bin/sh
# cmake --install lays out the program, its manual page and its README, and
# the installed program works.
. "$(dirname "$0")/lib.sh"
build=$1

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
expect_files "$scratch/prefix" bin/zelpin share/man/man1/zelpin.1.gz share/doc/zelpin/README.md
gzip -t "$scratch/prefix/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
expect_tag_file "$scratch/prefix/bin/zelpin"
echo "the installed tree is right"
