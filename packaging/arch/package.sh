#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Arch package of each Linux tarball given, by makepkg, from
# PKGBUILD, a build's arch/PKGBUILD, and PAGE, the same build's zelpin.1,
# the manual page of the distribution packages: the sum of the page and of
# each tarball is added to it, as makepkg checks them, and each package is
# written to OUTPUT, named
# zelpin-VERSION-1-MACHINE.pkg.tar.zst for the tarball's MACHINE, with the
# PKGBUILD that makepkg read, sums and all.
#
#   package.sh PKGBUILD PAGE OUTPUT 'Name <address>' zelpin-VERSION-linux-MACHINE.tar.gz...
#
# makepkg records the folders that it builds in, its own and the PKGBUILD's,
# in the package: they are one fixed folder, /tmp/zelpin-arch-package, so
# that the same tarballs make the same bytes wherever the release runs;
# the makepkgs of several builds take turns in it. makepkg runs as no user
# but root: run as root, it runs as nobody, with fakeroot giving the
# package's files to root. It reads the settings of packaging/arch/makepkg.conf
# and none of the machine's or the user's, in an environment of its own.
set -eu
: "${SOURCE_DATE_EPOCH:?the time of the packages, which makepkg gives every file}"
pkgbuild=$1
page=$2
output=$3
packager=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
folder=/tmp/zelpin-arch-package
[ $# -gt 0 ] || {
    echo "$0: no tarball given" >&2
    exit 2
}

if [ "$(id -u)" -eq 0 ]; then
    builder() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups -- "$@"; }
else
    builder() { "$@"; }
fi

in_folder() {
    rm -rf "$folder"
    [ ! -e "$folder" ] || {
        echo "$0: $folder is left by another user, and cannot be removed" >&2
        exit 1
    }
    builder mkdir -m 755 "$folder"
    # Copied in, as nobody may read no folder of root's own.
    cp "$pkgbuild" "$folder/PKGBUILD"
    cp "$here/makepkg.conf" "$folder/"
    cp "$page" "$folder/zelpin.1"
    echo "sha256sums=('$(sha256sum "$page" | cut -d ' ' -f 1)')" >>"$folder/PKGBUILD"
    for tarball; do
        file=$(basename "$tarball")
        machine=${file##*-linux-}
        machine=${machine%.tar.gz}
        cp "$tarball" "$folder/"
        echo "sha256sums_$machine=('$(sha256sum "$tarball" | cut -d ' ' -f 1)')" >>"$folder/PKGBUILD"
    done
    chmod 644 "$folder"/*
    for tarball; do
        file=$(basename "$tarball")
        machine=${file##*-linux-}
        machine=${machine%.tar.gz}
        (cd "$folder" && builder env -i PATH="$PATH" HOME="$folder" LC_ALL=C TZ=UTC \
            SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" CARCH="$machine" PACKAGER="$packager" BUILDDIR="$folder" \
            makepkg --config "$folder/makepkg.conf" --nodeps --noconfirm --noprogressbar) ||
            {
                echo "$0: makepkg made no package of $file" >&2
                exit 1
            }
    done
    cp "$folder"/*.pkg.tar.zst "$folder/PKGBUILD" "$output/"
    rm -rf "$folder"
}

# The fixed folder is taken in turn, by a lock that any user may read.
[ -e "$folder.lock" ] || (umask 022 && : >>"$folder.lock")
exec 9<"$folder.lock"
flock 9
in_folder "$@"
