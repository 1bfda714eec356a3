#!/bin/sh
# SPDX-License-Identifier: MIT
# The release of one commit is the same bytes however it is made: Debian's
# reprotest builds tools/release --skip-tables twice from a clone of the
# checked-out commit, the second time under every variation it has, and
# compares dist/. Where they differ, diffoscope's report is in the log. The
# tables run in each platform's own workflow, so they are skipped here. The
# release that reprotest keeps is then checked: its files are named as its
# users know them, for the commit's version, project(VERSION), which each
# package, .deb, RPM and Arch package, says too, so that no file is named
# for one version and holds another; its zips hold their entries in the
# order of their names,
# each Linux tarball its files, every program in it is stripped, and the
# source tarball has the commit's modes, whatever the umask. The
# release leaves TMPDIR as it was: each build fails where it does not.
#
# The user and group variation builds as a second user, through sudo; run as
# root, the test makes that user where it is missing. Any other user cannot
# sudo without a password, since the test has no terminal, and the release
# is then made as that user both times; so it is where the second user can
# run no program at all, as in a chroot whose root folder only root may
# enter. Either way the rest runs and the test ends as skipped, saying so.
# Its releases are a test's, which may be of an "## Unreleased" CHANGELOG.md
# (ZELPIN_RELEASE_UNRELEASED=yes).
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
require_tool git git
require_tool reprotest reprotest
require_tool diffoscope diffoscope-minimal
require_tool rpm rpm
require_tool bsdtar libarchive-tools
# reprotest's locale variation builds under et_EE.UTF-8, whose order of
# letters is not ASCII's; without the locale that variation changes nothing.
require_locale et_EE.UTF-8
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
builder=zelpin-builder

# The clone holds the commit and nothing of this checkout's builds, which
# reprotest would copy for each build.
git clone -q --no-checkout "$repo" "$scratch/source"
git -C "$scratch/source" checkout -q --detach "$commit"

variations=+all
if [ "$(id -u)" -ne 0 ]; then
    left_out "not root: both releases are made as $(id -un), without the user and group variation"
    variations="$variations,-user_group"
else
    # The host and domain name are set through sudo: the other way,
    # unshare -r, needs a user namespace, which a chroot may not make.
    variations="$variations,domain_host.use_sudo=1"
    id -u "$builder" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$builder"
    if ! runuser -u "$builder" -- /bin/true 2>/dev/null; then
        # As in a chroot whose root folder only root may enter.
        left_out "user $builder cannot run a program here: both releases are made as root," \
            "without the user and group variation"
        variations="$variations,-user_group"
    else
        # The second user's disorderfs opens /dev/fuse, which Debian's udev
        # makes every user's; without udev, as in a container, it stays
        # root's alone.
        [ ! -e /dev/fuse ] || [ "$(stat -c %a /dev/fuse)" = 666 ] || chmod 666 /dev/fuse
        variations="$variations,user_group.available+=$builder:$builder"
    fi
fi

# reprotest 0.7.23 starts sudo as "sudo -h localhost", which sudo 1.9.13
# refuses: "a remote host may only be specified when listing privileges". It
# runs here without that option.
reprotest() {
    /usr/bin/python3 -c 'import sys, reprotest, reprotest.build as build
if build.SUDO[1:3] == ["-h", "localhost"]:
    del build.SUDO[1:3]
sys.argv[0] = "reprotest"
sys.exit(reprotest.main())' "$@"
}

# The first build keeps a few processors and the second takes more, so that
# neither is slowed to one. The release builds and packs in a folder below
# TMPDIR, which is put in the tree that reprotest builds in, so that the file
# order it shuffles is the packages' too; it is empty again once the release
# is written.
cd "$scratch/source"
reprotest --min-cpus=4 --vary="$variations" --store-dir="$scratch/store" \
    'mkdir tmp && TMPDIR="$PWD/tmp" ZELPIN_RELEASE_UNRELEASED=yes tools/release --skip-tables &&
    { [ -z "$(ls -A tmp)" ] || { echo "the release left in TMPDIR: $(ls -A tmp)" >&2 && false; }; }' 'dist/*' ||
    fail "two releases of $commit differ, or one failed; reprotest's report is above"
echo "two releases of $commit, made under every variation above, are the same"

dist=$scratch/store/control/source-root/dist
version=$(sed -n '/^project(zelpin$/,/)/s/^ *VERSION \([0-9.]*\)$/\1/p' "$scratch/source/CMakeLists.txt")
[ -n "$version" ] || fail "the commit's CMakeLists.txt names no project(VERSION)"
name=zelpin-$version
expect_files "$dist" SHA256SUMS $name.tar.gz $name-dos.zip $name-win64.zip \
    zelpin_${version}_amd64.deb zelpin_${version}_arm64.deb zelpin_${version}_armhf.deb zelpin_${version}_i386.deb \
    $name-linux-x86_64.tar.gz $name-linux-aarch64.tar.gz $name-linux-armv7l.tar.gz $name-linux-i686.tar.gz \
    $name-1.x86_64.rpm $name-1.aarch64.rpm $name-1.armv7hl.rpm $name-1.i686.rpm \
    $name-1-x86_64.pkg.tar.zst $name-1-aarch64.pkg.tar.zst
for deb in "$dist"/*.deb; do
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "${deb##*/} says Version: $(dpkg-deb -f "$deb" Version)"
done
for rpm in "$dist"/*.rpm; do
    [ "$(rpm -qp --qf '%{VERSION}' "$rpm")" = "$version" ] || fail "${rpm##*/} says Version: $(rpm -qp --qf '%{VERSION}' "$rpm")"
done
for package in "$dist"/*.pkg.tar.zst; do
    bsdtar -xOf "$package" .PKGINFO | grep -qx "pkgver = $version-1" || fail "${package##*/} is not of version $version-1"
done
tar -xOzf "$dist/$name.tar.gz" $name/CMakeLists.txt | grep -qx "    VERSION $version" ||
    fail "$name.tar.gz's CMakeLists.txt is not of version $version"
# The program that this machine runs names its version in its usage text.
tar -xOzf "$dist/$name-linux-x86_64.tar.gz" $name-linux-x86_64/zelpin >"$scratch/zelpin" && chmod +x "$scratch/zelpin"
usage=$("$scratch/zelpin" 2>&1 || true)
case $usage in "ZELPIN ver.$version - "*) ;; *) fail "$name-linux-x86_64's zelpin says: $usage" ;; esac
echo "the release's files are named for version $version, which each says"

# expect_stripped_elf PROGRAM: the ELF PROGRAM has no symbol table.
expect_stripped_elf() (
    sections=$(readelf --section-headers --wide "$1") || fail "readelf cannot read $1"
    printf '%s\n' "$sections" | grep -q ' \.text ' || fail "readelf shows no .text of $1:
$sections"
    ! printf '%s\n' "$sections" | grep -qE ' \.(symtab|strtab) ' || fail "$1 is not stripped:
$sections"
)

# expect_zip_entries ZIP ENTRY...: the release's ZIP holds these entries, in
# this order, the order of their names.
expect_zip_entries() (
    zip=$dist/$1
    shift
    [ "$(zip_entries "$zip")" = "$(printf '%s\n' "$@")" ] || fail "$zip holds:
$(zip_entries "$zip")"
)
# The DOS zip's one folder, whose 8.3 name its own test checks.
dos=$(zip_entries "$dist/$name-dos.zip" | sed -n '1s|/$||p')
expect_zip_entries $name-dos.zip $dos/ $dos/LICENSE.TXT $dos/MARK.BAT $dos/ZELPIN.COM $dos/ZELPIN.TXT
windows=$name-win64
expect_zip_entries $name-win64.zip $windows/ $windows/LICENSE.txt $windows/MARK.BAT $windows/README.md $windows/site-lisp/ \
    $windows/site-lisp/zelpin/ $windows/site-lisp/zelpin/zelpin.el $windows/vimfiles/ $windows/vimfiles/compiler/ \
    $windows/vimfiles/compiler/zelpin.vim $windows/zelpin.exe $windows/zelpin.txt
echo "the zips hold their files in the order of their names"

# The PE program's COFF header, after the "PE\0\0" at the offset that the
# DOS header holds at 0x3c, names no symbol table: its offset and its number
# of symbols are 0.
unzip -p "$dist/$name-win64.zip" $windows/zelpin.exe >"$scratch/zelpin.exe"
pe=$(od -A n -t u4 -j 60 -N 4 "$scratch/zelpin.exe" | tr -d ' ')
[ "$(od -A n -t x1 -j "$pe" -N 4 "$scratch/zelpin.exe" | tr -d ' ')" = 50450000 ] ||
    fail "zelpin.exe has no PE signature at $pe"
symbols=$(od -A n -t u4 -j $((pe + 12)) -N 8 "$scratch/zelpin.exe" | tr -s ' ')
[ "$symbols" = " 0 0" ] || fail "zelpin.exe is not stripped: its symbol table's offset and count are$symbols"
for deb in "$dist"/*.deb; do
    dpkg-deb -x "$deb" "$scratch/${deb##*/}"
    expect_stripped_elf "$scratch/${deb##*/}/usr/bin/zelpin"
done
for package in "$dist"/*.rpm "$dist"/*.pkg.tar.zst; do
    mkdir "$scratch/${package##*/}"
    bsdtar -xf "$package" -C "$scratch/${package##*/}" usr/bin/zelpin
    expect_stripped_elf "$scratch/${package##*/}/usr/bin/zelpin"
done

# Each Linux tarball of the release holds the program, its manual page, the
# tarball's own, the README and the licence, and the editors' files in the
# layout of share/.
for tarball in "$dist/"zelpin-*-linux-*.tar.gz; do
    [ -f "$tarball" ] || fail "the release made no Linux tarball: $(ls "$dist")"
    folder=$(basename "$tarball" .tar.gz)
    mkdir "$scratch/$folder"
    tar -xzf "$tarball" -C "$scratch/$folder"
    expect_files "$scratch/$folder" $folder/zelpin $folder/zelpin.1 $folder/README.md $folder/LICENSE \
        $folder/share/vim/vimfiles/compiler/zelpin.vim $folder/share/nvim/site/compiler/zelpin.vim \
        $folder/share/emacs/site-lisp/zelpin/zelpin.el
    expect_stripped_elf "$scratch/$folder/$folder/zelpin"
    grep -q '^The tarball holds' "$scratch/$folder/$folder/zelpin.1" || fail "$folder holds another package's manual page"
    expect_shipped_readme "$scratch/$folder/$folder/README.md" LICENSE
done
echo "the Linux tarballs are right, and every program of the release is stripped"

# The source tarball's modes are the commit's, as a umask of 022 leaves them
# whatever the user's git settings: each folder 0755, each file 0644, and the
# scripts that the commit marks executable 0755.
tar -tvzf "$dist/$name.tar.gz" | awk '{ print $1, $NF }' | sed 's|/$||' | LC_ALL=C sort -k 2 >"$scratch/source-modes"
git -C "$repo" ls-tree -r -t "$commit" | awk -v name="$name" '{
    mode = $1 == "040000" ? "drwxr-xr-x" : $1 == "100755" ? "-rwxr-xr-x" : $1 == "120000" ? "lrwxrwxrwx" : "-rw-r--r--"
    print mode, name "/" $4 }' | { echo "drwxr-xr-x $name"; cat; } | LC_ALL=C sort -k 2 >"$scratch/commit-modes"
cmp -s "$scratch/source-modes" "$scratch/commit-modes" || fail "the source tarball's modes are not the commit's:
$(diff "$scratch/commit-modes" "$scratch/source-modes")"
finish "the source tarball's folders are 0755, its files 0644 and its scripts 0755"
