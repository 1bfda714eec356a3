#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package holds exactly the program, its gzipped manual page, its
# README, copyright and changelog, the compiler plugin for Vim and for
# Neovim and the Emacs package, says what Debian needs to know, passes
# lintian without a finding that is not overridden, pedantic, informational
# and experimental ones too, where lintian is installed, and the
# program in it works, started by the launcher where one is given. The
# package is named for the architecture that the program was built for. With
# --static, the program needs no library, and the package depends on none.
# Exits 77, a skip, when lintian is missing.
#
#   deb_test.sh BUILD [--static] [--launcher=PATH]
. "$(dirname "$0")/lib.sh"
build=$1
shift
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

# Debian's name for the processor and ABI of an ELF program, from what
# readelf says of its class, machine, byte order and floating-point ABI.
debian_architecture() {
    header=$(readelf -h "$1") || fail "$1 is no ELF program"
    elf_field() { printf '%s\n' "$header" | sed -n "s/^ *$1: *//p"; }
    float_abi=$(elf_field Flags | grep -o '[a-z]*-float' || true)
    byte_order=$(elf_field Data | sed 's/.*, //')
    case "$(elf_field Class) $(elf_field Machine), $byte_order, $float_abi" in
    'ELF64 '*X86-64,*) echo amd64 ;;
    'ELF64 AArch64, little endian,'*) echo arm64 ;;
    'ELF32 ARM, little endian, hard-float') echo armhf ;;
    'ELF32 ARM, little endian, soft-float') echo armel ;;
    'ELF32 Intel 80386,'*) echo i386 ;;
    'ELF64 PowerPC64, little endian,'*) echo ppc64el ;;
    'ELF64 IBM S/390, big endian,'*) echo s390x ;;
    'ELF64 MIPS R3000, little endian,'*) echo mips64el ;;
    'ELF32 MIPS R3000, little endian,'*) echo mipsel ;;
    'ELF64 RISC-V, little endian,'*) echo riscv64 ;;
    *) fail "$1 is for a machine that this test does not know: $(elf_field Class) $(elf_field Machine), $byte_order" ;;
    esac
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >/dev/null
program="$build/zelpin"
architecture=$(debian_architecture "$program")
deb="$scratch/package/zelpin_1.0_$architecture.deb"
[ -f "$deb" ] || fail "no $deb for the $architecture program; cpack made: $(ls "$scratch/package")"
named=$(dpkg-deb -f "$deb" Architecture)
[ "$named" = "$architecture" ] || fail "the $architecture program's package says Architecture: $named"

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
    usr/share/nvim/site/compiler/zelpin.vim \
    usr/share/emacs/site-lisp/zelpin/zelpin.el
gzip -t "$scratch/root/usr/share/man/man1/zelpin.1.gz" || fail "the manual page is not gzipped"
gzip -t "$scratch/root/usr/share/doc/zelpin/changelog.gz" || fail "the changelog is not gzipped"
expect_tag_file ${launcher:+"$launcher"} "$scratch/root/usr/bin/zelpin"

require_tool lintian lintian
# lintian refuses to run as root unless told that it may. Every finding but
# an overridden one (O:) fails: error, warning, information, pedantic and
# experimental.
report=$(lintian --allow-root --pedantic --display-info --display-experimental --show-overrides "$deb" 2>&1) || true
complaints=$(printf '%s\n' "$report" | grep -E '^[EWIPX]: ' || true)
[ -z "$complaints" ] || fail "lintian:
$report"
echo "the Debian package is right"
