#!/bin/sh
# SPDX-License-Identifier: MIT
# The RPM, as Fedora's, RHEL's and openSUSE's users have it: named
# zelpin-VERSION-1.ARCH.rpm for the processor that its program is built for,
# in RPM's name of it (armv7hl for ARM with hardware floating point), with
# its licence, summary, description, URL and a changelog whose newest entry
# is this version's; rpmlint finds no error and no warning in it, with the
# settings of packaging/rpmlint.toml. Then the README's install and removal
# commands, dnf's and zypper's, run as far as this machine allows: neither
# dnf nor zypper runs on Debian, so each pair's file and package names are
# taken from the README, and rpm, which both call, installs that file with
# --root into a scratch root laid out as the distribution's folders are.
# There the program writes its tag, man finds its page, Vim and Neovim find
# the compiler plugin where they look with no setting, Emacs loads zelpin.el
# by the README's line; the removal then leaves the root as it was, which
# fails where the package leaves a folder of its own behind or takes one of
# the distribution's. Exits 77, a skip, where rpm or rpmlint is missing.
#
#   rpm_test.sh BUILD VERSION [--launcher=PATH]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=package_root.sh
. "$(dirname "$0")/package_root.sh"
build=$1
version=$2
launcher=
case ${3:-} in --launcher=*) launcher=${3#--launcher=} ;; esac
source=$(cd "$(dirname "$0")/../.." && pwd)
require_tool rpmbuild rpm
require_tool rpmlint rpmlint
require_tool vim vim
require_tool nvim neovim
require_tool emacs emacs-nox
require_tool man man-db
require_tool bsdtar libarchive-tools

cpack --config "$build/CPackConfig.cmake" -G RPM -B "$scratch/package" >"$scratch/cpack.log" ||
    fail "cpack made no RPM: $(cat "$scratch/cpack.log")"
set -- "$scratch"/package/*.rpm
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no one RPM: $(ls "$scratch/package")"
rpm=$1
field() { rpm -qp --qf "%{$1}" "$rpm"; }
arch=$(field ARCH)
[ "$(basename "$rpm")" = "zelpin-$version-1.$arch.rpm" ] ||
    fail "the $arch RPM of version $version is named $(basename "$rpm")"
[ "$(field NAME)-$(field VERSION)" = "zelpin-$version" ] ||
    fail "the RPM of version $version says $(field NAME)-$(field VERSION)"
[ "$(field LICENSE)" = MIT ] || fail "the RPM's licence is '$(field LICENSE)', not MIT"
for tag in SUMMARY DESCRIPTION URL PACKAGER; do
    value=$(field $tag)
    [ -n "$value" ] && [ "$value" != '(none)' ] || fail "the RPM has no $tag"
done
case $(rpm -qp --changelog "$rpm" | head -n 1) in
"* "*" - $version-1") ;;
*) fail "the RPM's newest changelog entry is not $version-1: $(rpm -qp --changelog "$rpm" | head -n 1)" ;;
esac

mkdir "$scratch/unpacked"
bsdtar -xf "$rpm" -C "$scratch/unpacked" || fail "the RPM does not unpack"
expect_program_for "$scratch/unpacked/usr/bin/zelpin" "$arch"

rpmlint --config "$source/packaging/rpmlint.toml" "$rpm" >"$scratch/rpmlint.log" 2>&1 || true
grep -q ' 0 errors, 0 warnings, ' "$scratch/rpmlint.log" || fail "rpmlint:
$(cat "$scratch/rpmlint.log")"

# The folders that the distribution's filesystem, vim, neovim and emacs
# packages own, and the package does not.
root=$scratch/root
for folder in usr/bin usr/share/man/man1 usr/share/doc usr/share/licenses usr/share/vim/vimfiles \
    usr/share/nvim/site usr/share/emacs/site-lisp; do
    mkdir -p "$root/$folder"
done
rpm --root "$root" --initdb
root_state "$root" var/lib/rpm >"$scratch/before"
downloads=$scratch/downloads
mkdir "$downloads"
cp "$rpm" "$downloads/"
# rpm installs a package for another processor than this machine's where it
# is told to.
[ "$arch" = "$(uname -m)" ] && ignore_arch= || ignore_arch=--ignorearch

# try_readme_pair TOOL: the README's install and removal commands by TOOL,
# as rpm runs them in the root.
try_readme_pair() {
    install=$(readme_command "$1 install")
    remove=$(readme_command "$1 remove")
    file=${install#"$1 install ./"}
    [ "$install" = "$1 install ./$file" ] || fail "the README's install is not '$1 install ./FILE': $install"
    [ "$(echo "$file" | sed "s/\.x86_64\.rpm\$/.$arch.rpm/")" = "$(basename "$rpm")" ] ||
        fail "the README's $1 installs $file, and the RPM is $(basename "$rpm")"
    [ "$remove" = "$1 remove $(field NAME)" ] || fail "the README's removal is '$remove', and the package is $(field NAME)"
    (cd "$downloads" && rpm --root "$root" -i $ignore_arch "./$(basename "$rpm")") ||
        fail "rpm did not install the README's $file in the root"
    expect_files "$root/usr" bin/zelpin share/man/man1/zelpin.1.gz share/doc/zelpin/README.md \
        share/licenses/zelpin/LICENSE share/vim/vimfiles/compiler/zelpin.vim share/nvim/site/compiler/zelpin.vim \
        share/emacs/site-lisp/zelpin/zelpin.el
    expect_shipped_readme "$root/usr/share/doc/zelpin/README.md" /usr/share/licenses/zelpin/LICENSE
    expect_tag_file ${launcher:+"$launcher"} "$root/usr/bin/zelpin"
    expect_manual_found "$root"
    expect_editors_find "$root" "$launcher"
    rpm --root "$root" -e "${remove#"$1 remove "}" || fail "rpm did not remove the README's package"
    expect_root_as_it_was "$root" "$scratch/before" "the removal by $1's command" var/lib/rpm
}
try_readme_pair dnf
try_readme_pair zypper
echo "the $arch RPM is right; dnf and zypper cannot run here: their commands ran as rpm --root"
