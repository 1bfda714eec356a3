#!/bin/sh
# SPDX-License-Identifier: MIT
# The Arch package, as Arch's users have it: made by makepkg from the
# build's PKGBUILD and the Linux tarball of MACHINE laid out as the release
# lays it out (packaging/arch/package.sh, as tools/release calls it), named
# zelpin-VERSION-1-MACHINE.pkg.tar.zst, saying that version, MACHINE, its
# licence, URL and description, and holding a program for MACHINE. A tarball
# that is not the one whose sum the PKGBUILD was given makes no package.
# Then the README's install and removal commands run as pacman runs them,
# with --root in a scratch root: there the program writes its tag, man
# finds its page, Vim and Neovim find the compiler plugin where they look
# with no setting, and Emacs loads zelpin.el by the README's line; the
# removal leaves the root as it was, which fails where the package leaves a
# file or folder behind. Exits 77, a skip, where makepkg or pacman is missing.
#
#   arch_test.sh BUILD VERSION MACHINE [--launcher=PATH]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=package_root.sh
. "$(dirname "$0")/package_root.sh"
build=$(cd "$1" && pwd)
version=$2
machine=$3
launcher=
case ${4:-} in --launcher=*) launcher=${4#--launcher=} ;; esac
source=$(cd "$(dirname "$0")/../.." && pwd)
require_tool makepkg makepkg
require_tool zstd zstd
require_tool pacman pacman-package-manager
require_tool fakeroot fakeroot
require_tool bsdtar libarchive-tools
require_tool vim vim
require_tool nvim neovim
require_tool emacs emacs-nox
require_tool man man-db
export SOURCE_DATE_EPOCH=1767225600

# The tarball, as the release makes it.
tree=$(linux_tarball_tree "$build" "$version" "$source" "$scratch/tree")
folder=zelpin-$version-linux-$machine
[ "$tree" = "$scratch/tree/$folder" ] || mv "$tree" "$scratch/tree/$folder"
mkdir "$scratch/tarballs" "$scratch/packages" "$scratch/refused"
tar --create --format=ustar --owner=0 --group=0 --numeric-owner -C "$scratch/tree" "$folder" |
    gzip -9 -n >"$scratch/tarballs/$folder.tar.gz"
make_package() {
    sh "$source/packaging/arch/package.sh" "$build/arch/PKGBUILD" "$build/zelpin.1" "$1" 'zelpin test <test@example.org>' \
        "$scratch/tarballs/$folder.tar.gz" >"$scratch/makepkg.log" 2>&1
}
make_package "$scratch/packages" || fail "no Arch package: $(cat "$scratch/makepkg.log")"
set -- "$scratch"/packages/*.pkg.tar.*
[ $# -eq 1 ] && [ "$(basename "$1")" = "zelpin-$version-1-$machine.pkg.tar.zst" ] ||
    fail "the $machine package of version $version is named $(ls "$scratch/packages")"
package=$1

info() { bsdtar -xOf "$package" .PKGINFO | sed -n "s/^$1 = //p"; }
[ "$(info pkgname) $(info pkgver) $(info arch)" = "zelpin $version-1 $machine" ] ||
    fail "the package says $(info pkgname) $(info pkgver) $(info arch), not zelpin $version-1 $machine"
[ "$(info license)" = MIT ] || fail "the package's licence is '$(info license)', not MIT"
for field in url pkgdesc packager; do
    [ -n "$(info $field)" ] || fail "the package has no $field"
done
mkdir "$scratch/unpacked"
bsdtar -xf "$package" -C "$scratch/unpacked" usr/bin/zelpin
expect_program_for "$scratch/unpacked/usr/bin/zelpin" "$machine"

# makepkg checks the tarball by its sum, which the PKGBUILD that it read,
# written beside the package, gives.
sums=$(bash -c '. "$1" && echo "${sha256sums_'"$machine"'[@]}"' sh "$scratch/packages/PKGBUILD")
[ "$sums" = "$(sha256sum "$scratch/tarballs/$folder.tar.gz" | cut -d ' ' -f 1)" ] ||
    fail "makepkg checked $folder.tar.gz by the sums '$sums', not by the tarball's"

# pacman, in a root of its own, of another processor than this machine's
# where the package is for one.
root=$scratch/root
mkdir -p "$root/var/lib/pacman"
root_state "$root" var/lib/pacman >"$scratch/before"
install=$(readme_command "pacman -U")
remove=$(readme_command "pacman -R")
file=$(echo "${install#pacman -U ./}" | sed "s/\\\$(uname -m)/$machine/")
[ "$install" = "pacman -U ./${install#pacman -U ./}" ] || fail "the README's install is not 'pacman -U ./FILE': $install"
[ "$file" = "$(basename "$package")" ] ||
    fail "the README's pacman -U installs $file, and the package is $(basename "$package")"
[ "$remove" = "pacman -R zelpin" ] || fail "the README's removal is '$remove', and the package is zelpin"
# pacman weighs the free space of the mount that holds the root, which it
# looks up in /proc/self/mounts; in a chroot whose / is no mount point it
# finds none and refuses. Its settings here are the defaults but for that
# check: the scratch root's space is not under test.
printf '[options]\nArchitecture = auto\n' >"$scratch/pacman.conf"
(cd "$scratch/packages" && pacman -U "./$file" --config "$scratch/pacman.conf" --root "$root" --arch "$machine" --noconfirm) \
    >"$scratch/pacman.log" 2>&1 ||
    fail "pacman did not install the README's $file: $(cat "$scratch/pacman.log")"
expect_files "$root/usr" bin/zelpin share/man/man1/zelpin.1.gz share/doc/zelpin/README.md \
    share/licenses/zelpin/LICENSE share/vim/vimfiles/compiler/zelpin.vim share/nvim/site/compiler/zelpin.vim \
    share/emacs/site-lisp/zelpin/zelpin.el
expect_tag_file ${launcher:+"$launcher"} "$root/usr/bin/zelpin"
expect_manual_found "$root"
expect_editors_find "$root" "$launcher"
pacman -R zelpin --config "$scratch/pacman.conf" --root "$root" --arch "$machine" --noconfirm >"$scratch/pacman.log" 2>&1 ||
    fail "pacman did not remove the README's package: $(cat "$scratch/pacman.log")"
expect_root_as_it_was "$root" "$scratch/before" "pacman -R" var/lib/pacman
echo "the $machine Arch package is right; its README commands ran with pacman --root"
