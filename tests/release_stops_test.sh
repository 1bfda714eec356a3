#!/bin/sh
# SPDX-License-Identifier: MIT
# A platform that fails stops the release: with the Windows cross compiler
# missing from PATH, tools/release, run on a clone of the checked-out commit,
# fails, names Windows and no other platform, keeps Windows's log, whose end
# it shows, and leaves the clone's dist/ as it was. The release is made with
# --skip-tables: Windows fails at once, and the other platforms only build.
. "$(dirname "$0")/lib.sh"
require_tool git git
repo=$(cd "$(dirname "$0")/.." && pwd)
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
before=$(dist_now)

# PATH as it is, but for the MinGW-w64 programs: a folder of links to every
# other program on it.
mkdir "$scratch/bin"
printf '%s\n' "$PATH" | tr : '\n' | while read -r dir; do
    for program in "$dir"/*; do
        name=${program##*/}
        case $name in "$hidden"*) continue ;; esac
        [ -x "$program" ] && [ ! -e "$scratch/bin/$name" ] && ln -s "$program" "$scratch/bin/$name" || true
    done
done
! PATH=$scratch/bin command -v "${hidden}g++-posix" >/dev/null || fail "${hidden}g++-posix is still on PATH"

mkdir "$scratch/tmp"
status=0
(cd "$clone" && TMPDIR=$scratch/tmp PATH=$scratch/bin tools/release --skip-tables) >"$scratch/release.log" 2>&1 ||
    status=$?
log=$(cat "$scratch/release.log")
[ "$status" -ne 0 ] || fail "the release went on without Windows's compiler:
$log"
failed=$(grep 'failed to build or pass its tests' "$scratch/release.log" || true)
case $failed in
'release: Windows '*) ;;
*) fail "the release does not name Windows as the platform that failed:
$log" ;;
esac
[ "$(printf '%s\n' "$failed" | wc -l)" -eq 1 ] || fail "the release names more platforms than Windows:
$failed"
printf '%s\n' "$log" | grep -q "${hidden}g++-posix" || fail "the release does not show the end of Windows's log:
$log"
printf '%s\n' "$log" | grep -q '^release: stopped; dist/ was not written$' || fail "the release does not say it stopped:
$log"
ls "$scratch"/tmp/zelpin-release-*/logs/windows.log >/dev/null || fail "the release did not keep Windows's log"
after=$(dist_now)
[ "$after" = "$before" ] || fail "the release that stopped changed dist/:
$after
where it was:
$before"
echo "the release stops where Windows fails, names it, and leaves dist/ as it was"
