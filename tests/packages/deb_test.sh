#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package holds exactly the program, its gzipped manual page, its
# README, copyright and changelog, the compiler plugin for Vim and for
# Neovim and the Emacs package, says what Debian needs to know, in the
# section utils, passes
# lintian without a finding that is not overridden, pedantic, informational
# and experimental ones too, where lintian is installed, and the
# program in it works, started by the launcher where one is given. The
# package is named for the build's version and for the architecture that the
# program was built for, and says that version. With --static, the program
# needs no library, the package depends on none and holds lintian's override
# of the static link; without, it depends on libc6.
# Exits 77, a skip, when lintian is missing.
#
#   deb_test.sh BUILD VERSION [--static] [--launcher=PATH]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
build=$1
version=$2
shift 2
static=
launcher=
for option; do
    case $option in
    --static) static=--static ;;
    --launcher=*) launcher=${option#--launcher=} ;;
    '') ;;
    *) fail "unknown option $option" ;;
    esac
done

# The program is for the package's architecture: its ELF class and byte
# order are those that dpkg-architecture gives that architecture, and its
# machine and floating-point ABI those of a program that the architecture's
# own compiler, named by its GNU type, makes of nothing. No table of
# machines is kept here, so that every Debian architecture is known
# (elf_header, in lib.sh).
expect_program_for() {
    architecture_value() {
        dpkg-architecture -a "$1" -q "$2" 2>/dev/null || fail "dpkg-architecture does not know the architecture $1"
    }
    bits=$(architecture_value "$2" DEB_HOST_ARCH_BITS)
    endian=$(architecture_value "$2" DEB_HOST_ARCH_ENDIAN)
    gnu_type=$(architecture_value "$2" DEB_HOST_GNU_TYPE)
    compiler=$gnu_type-gcc
    command -v "$compiler" >/dev/null || fail "no $compiler, $2's compiler, to tell what its programs are"
    echo 'int main(void) { return 0; }' | "$compiler" -x c - -o "$scratch/reference" ||
        fail "$compiler made no program"
    program=$(elf_header "$1")
    reference=$(elf_header "$scratch/reference")
    case $program in
    "ELF$bits, $endian endian, "*) ;;
    *) fail "$1 is $program, not a $bits-bit $endian-endian program as $2 has" ;;
    esac
    [ "$program" = "$reference" ] || fail "$1 is $program, not $reference as $2's $compiler makes"
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
set -- "$scratch"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no one package: $(ls "$scratch/package")"
deb=$1
architecture=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "zelpin_${version}_$architecture.deb" ] ||
    fail "the $architecture package of version $version is named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "the package of version $version says Version: $(dpkg-deb -f "$deb" Version)"

for field in Package Version Architecture Maintainer Section Priority Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
[ "$(dpkg-deb -f "$deb" Package)" = zelpin ] || fail "the package is not named zelpin"
# Debian's section of command-line tools, where a user who browses the
# archive by section looks for one; misc holds what fits no section at all.
[ "$(dpkg-deb -f "$deb" Section)" = utils ] ||
    fail "the package is in the section $(dpkg-deb -f "$deb" Section), not in utils, Debian's of command-line tools"
depends=$(dpkg-deb -f "$deb" Depends)
if [ "$static" = --static ]; then
    [ -z "$depends" ] || fail "a static program depends on nothing, yet Depends: $depends"
else
    case $depends in *libc6*) ;; *) fail "a dynamic program depends on libc6, yet Depends: $depends" ;; esac
fi

dpkg-deb -x "$deb" "$scratch/root"
expect_program_for "$scratch/root/usr/bin/zelpin" "$architecture"
# A static program's package holds lintian's override of the static link.
expect_files "$scratch/root" usr/bin/zelpin usr/share/man/man1/zelpin.1.gz \
    usr/share/doc/zelpin/README.md usr/share/doc/zelpin/copyright usr/share/doc/zelpin/changelog.gz \
    ${static:+usr/share/lintian/overrides/zelpin} usr/share/vim/vimfiles/compiler/zelpin.vim \
    usr/share/nvim/site/compiler/zelpin.vim \
    usr/share/emacs/site-lisp/zelpin/zelpin.el
gzip -t "$scratch/root/usr/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
gzip -t "$scratch/root/usr/share/doc/zelpin/changelog.gz" || fail "the changelog is not gzipped"
expect_shipped_readme "$scratch/root/usr/share/doc/zelpin/README.md" /usr/share/doc/zelpin/copyright
expect_tag_file ${launcher:+"$launcher"} "$scratch/root/usr/bin/zelpin"

require_tool lintian lintian
# lintian refuses to run as root unless told that it may. Every finding but
# an overridden one (O:) fails: error, warning, information, pedantic and
# experimental, but the one that lintian gives an architecture it does not
# know (tests/packages/lintian_findings.sh).
# shellcheck source=lintian_findings.sh
. "$(dirname "$0")/lintian_findings.sh"
report=$(lintian --allow-root --pedantic --display-info --display-experimental --show-overrides "$deb" 2>&1) || true
complaints=$(failing_findings "$lintian_architectures" "$architecture" "$report")
[ -z "$complaints" ] || fail "lintian:
$report"
echo "the Debian package is right"
