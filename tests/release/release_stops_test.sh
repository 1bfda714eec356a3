#!/bin/sh
# SPDX-License-Identifier: MIT
# What stops the release: tools/release, run on a clone of the checked-out
# commit, fails, says that it stopped, leaves the clone's dist/ as it was, and
# leaves TMPDIR as it was but for its own folder, which it keeps with the
# logs. Each case:
#   windows_compiler   MinGW-w64 hidden from PATH, every platform built with
#                      --skip-tables: it names Windows alone and shows the
#                      end of Windows's log.
#   dos_table          a dosbox on PATH that fails, the trial of Linux here
#                      and DOS with their tables (Linux's runs lintian, whose
#                      folders must stay in the release's own): it names DOS
#                      alone.
#   size_limit         the size limit lowered to 1 KiB, every platform built
#                      and packed with --skip-tables: it names each program
#                      as over the limit.
#   rpm_package        an rpmbuild on PATH that fails, with --skip-tables: it says
#                      that CPack did not pack a Linux platform.
#   arch_package       makepkg hidden from PATH, with --skip-tables: it says
#                      that makepkg made no Arch package.
# A whole release of a commit whose CHANGELOG.md begins with "## Unreleased"
# is refused but where ZELPIN_RELEASE_UNRELEASED=yes says it is a test's.
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
require_tool git git
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
hidden=x86_64-w64-mingw32-
clone=$scratch/source

git clone -q --no-checkout "$repo" "$clone"
git -C "$clone" checkout -q --detach "$commit"

# A dist/ of an earlier release, which must stay as it is.
mkdir "$clone/dist"
printf 'an earlier release\n' >"$clone/dist/SHA256SUMS"
touch -d @0 "$clone/dist/SHA256SUMS" "$clone/dist"
dist_now() {
    (cd "$clone" && stat -c '%i %Y %s %n' dist dist/* && cat dist/SHA256SUMS && ls -d dist.new 2>/dev/null || true)
}
dist_before=$(dist_now)

# path_without FOLDER PREFIX: FOLDER holds a link to every program on PATH
# but those whose names begin with PREFIX, for a PATH without them.
path_without() {
    mkdir "$1"
    printf '%s\n' "$PATH" | tr : '\n' | while read -r dir; do
        for program in "$dir"/*; do
            name=${program##*/}
            case $name in "$2"*) continue ;; esac
            [ -x "$program" ] && [ ! -e "$1/$name" ] && ln -s "$program" "$1/$name" || true
        done
    done
    ! PATH=$1 command -v "$2" >/dev/null || fail "$2 is still on PATH"
}
# PATH as it is, but for the MinGW-w64 programs, or for makepkg.
path_without "$scratch/no-mingw" "$hidden"
! PATH=$scratch/no-mingw command -v "${hidden}g++-posix" >/dev/null || fail "${hidden}g++-posix is still on PATH"
path_without "$scratch/no-makepkg" makepkg

# failing PROGRAM: $scratch/failing-PROGRAM holds a PROGRAM that does
# nothing and fails.
failing() {
    mkdir "$scratch/failing-$1"
    printf '#!/bin/sh\necho "%s: failing on purpose" >&2\nexit 1\n' "$1" >"$scratch/failing-$1/$1"
    chmod +x "$scratch/failing-$1/$1"
}
# A dosbox that starts no program, and an rpmbuild that makes no RPM; CPack
# looks for rpmbuild in the system's folders too, so it cannot be hidden.
failing dosbox
failing rpmbuild

# stopped_release CASE [VARIABLE=VALUE...] -- OPTION...: runs the release in
# the clone with these variables and options, and its own TMPDIR, which holds
# a file of its own beforehand; checks what every stop does. $log is then the
# release's output, $failed its lines that name a failed platform, $kept the
# folder that it kept.
# entries FOLDER: the names in FOLDER, dot files too, a line each.
entries() {
    find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort
}
stopped_release() {
    case=$1
    shift
    tmp=$scratch/tmp-$case
    mkdir "$tmp"
    touch "$tmp/not-the-release's"
    tmp_before=$(entries "$tmp")
    status=0
    (
        cd "$clone"
        while [ "$1" != -- ]; do
            export "${1?}"
            shift
        done
        shift
        TMPDIR=$tmp tools/release "$@"
    ) >"$scratch/$case.log" 2>&1 || status=$?
    log=$(cat "$scratch/$case.log")
    [ "$status" -ne 0 ] || fail "$case: the release did not stop:
$log"
    printf '%s\n' "$log" | grep -q '^release: stopped; dist/ was not written' || fail "$case: the release does not say it stopped:
$log"
    dist_after=$(dist_now)
    [ "$dist_after" = "$dist_before" ] || fail "$case: the release that stopped changed dist/:
$dist_after
where it was:
$dist_before"
    added=$(entries "$tmp" | grep -vxF "$tmp_before" || true)
    case $added in
    zelpin-release-*) [ "$(printf '%s\n' "$added" | wc -l)" -eq 1 ] || fail "$case: the release left in TMPDIR:
$added" ;;
    *) fail "$case: the release left in TMPDIR, beside what was there:
$added" ;;
    esac
    [ "$(entries "$tmp" | grep -xF "$tmp_before")" = "$tmp_before" ] || fail "$case: the release removed from TMPDIR what was there"
    kept=$tmp/$added
    failed=$(grep 'failed to build or pass its tests' "$scratch/$case.log" || true)
}

# expect_failed PLATFORM PRESET: the release names PLATFORM alone as failed,
# and kept PRESET's log.
expect_failed() {
    case $failed in
    "release: $1 "*) ;;
    *) fail "$case: the release does not name $1 as the platform that failed:
$log" ;;
    esac
    [ "$(printf '%s\n' "$failed" | wc -l)" -eq 1 ] || fail "$case: the release names more platforms than $1:
$failed"
    [ -f "$kept/logs/$2.log" ] || fail "$case: the release did not keep $1's log in $kept/logs"
}

stopped_release windows_compiler PATH="$scratch/no-mingw" ZELPIN_RELEASE_UNRELEASED=yes -- --skip-tables
expect_failed Windows windows
printf '%s\n' "$log" | grep -q "${hidden}g++-posix" || fail "$case: the release does not show the end of Windows's log:
$log"

stopped_release dos_table PATH="$scratch/failing-dosbox:$PATH" -- --only=test,dos
expect_failed DOS dos
printf '%s\n' "$log" | grep -q '^release: Linux .* passed in [0-9]* s$' || fail "$case: Linux here did not pass:
$log"

stopped_release size_limit ZELPIN_RELEASE_MOST_BYTES=1024 ZELPIN_RELEASE_UNRELEASED=yes -- --skip-tables
[ -z "$failed" ] || fail "$case: a platform failed:
$log"
for program in ZELPIN.COM zelpin.exe 'zelpin for Linux on [a-z0-9_]*'; do
    printf '%s\n' "$log" | grep -q "^release: $program is over 1024 bytes$" ||
        fail "$case: the release does not name $program as over the limit:
$log"
done

# A package that cannot be made: the RPMs, where rpmbuild fails, and the
# Arch packages, where makepkg is missing.
stopped_release rpm_package PATH="$scratch/failing-rpmbuild:$PATH" ZELPIN_RELEASE_UNRELEASED=yes -- --skip-tables
[ -z "$failed" ] || fail "$case: a platform failed:
$log"
printf '%s\n' "$log" | grep -q '^release: CPack did not pack Linux ' || fail "$case: the release does not say what CPack did not pack:
$log"
stopped_release arch_package PATH="$scratch/no-makepkg" ZELPIN_RELEASE_UNRELEASED=yes -- --skip-tables
printf '%s\n' "$log" | grep -q '^release: makepkg made no Arch package' || fail "$case: the release does not say that makepkg made no package:
$log"

echo "the release stops where Windows cannot build, where DOS's table fails, and where a program is over" \
    "the limit, where an RPM or an Arch package cannot be made, and leaves dist/ and TMPDIR as they were"
