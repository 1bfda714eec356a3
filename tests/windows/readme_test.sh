#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows commands that README.md shows run as they are written there,
# under Wine's cmd, for a user whose profile folder has a blank in its name,
# C:\users\John Smith, beside a folder C:\users\John that holds a file of
# its own: the install from the zip, which leaves zelpin.exe on PATH and
# writes a tag file; the batch file of zelpin.txt, the zip's manual, run with
# a name that holds blanks, and with too few arguments, where it must say so
# and leave no tag file; and the uninstall, which must remove the zelpin folder and
# nothing else. Every %USERPROFILE% in them is inside double quotes. The zip
# is unpacked by Debian's bsdtar, which is the tar of Windows 10 and later,
# in the folder that the install's cd names; the other lines run in cmd.
# Every name in the README that holds a version holds the build's.
#
#   readme_test.sh BUILD WINE VERSION DOS_FOLDER
. "$(dirname "$0")/../lib.sh"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
. "$(dirname "$0")/../readme_blocks.sh"
build=$1
wine=$2
version=$3
require_tool bsdtar libarchive-tools

read_blocks "$readme"
expect_version_names "$version" "$4"
zip_folder=zelpin-$version-win64

# cmd_lines FILE: the README's lines, from standard input, as a batch file
# FILE, with CR LF line ends.
cmd_lines() {
    sed 's/$/\r/' >"$1"
}

# wine_cmd BATCH [WHAT]: cmd runs the batch file BATCH, a Windows path, of
# WHAT, starting in C:\ as the README's prompt shows; its output in
# $scratch/out.
wine_cmd() {
    (cd "$drive_c" && setarch -R "$wine" cmd /c "$1") >"$scratch/out" 2>&1 </dev/null ||
        fail "cmd /c $1${2:+, $2,} exited with status $?: $(cat "$scratch/out")"
}

drive_c=$(setarch -R "$wine" winepath.exe -u 'C:\' </dev/null | tr -d '\r')
drive_c=${drive_c%/}
[ -d "$drive_c/users" ] || fail "Wine's C:\\users is no folder: $drive_c/users"
# The user's profile folder, and its neighbour, which a path cut at the blank
# names.
profile_name='C:\users\John Smith'
profile="$drive_c/users/John Smith"
neighbour="$drive_c/users/John"
tests="$drive_c/readme-test"
rm -rf "$profile" "$neighbour" "$tests"
mkdir -p "$profile/Downloads" "$neighbour" "$tests"
echo 'not zelpin' >"$neighbour/LETTER.TXT"
unpack_zip "$build" "$zip_folder"
cp "$zip" "$profile/Downloads/"
# cmd_with_profile FILE: the README's lines, from standard input, as a batch
# file FILE that first gives USERPROFILE the user's profile folder.
cmd_with_profile() {
    { printf 'set "USERPROFILE=%s"\n' "$profile_name" && cat; } | cmd_lines "$1"
}

# The README's commands that the checks below run, each known by its text;
# every other one runs as it stands, in cmd, in its order among them, and
# must end with status 0 (run_others).
install_number=$(chunk_number 'cd /d "%USERPROFILE%"*')
remove_number=$(chunk_number 'rmdir /s /q *')
awk '$3 == "bat" { print $1 }' "$scratch/blocks/index" >"$scratch/bat"
while read -r number; do
    ! sed 's/"[^"]*"//g' "$scratch/blocks/$number" | grep -n '%USERPROFILE%' ||
        fail "the README's command at $(where "$number") names %USERPROFILE% outside double quotes"
done <"$scratch/bat"
# run_others FROM TO: each command after chunk FROM and before chunk TO.
run_others() {
    awk -v from="$1" -v to="$2" '$1 > from && $1 < to' "$scratch/bat" | while read -r number; do
        cmd_with_profile "$tests/BLOCK.BAT" <"$scratch/blocks/$number"
        wine_cmd 'C:\readme-test\BLOCK.BAT' "the README's command at $(where "$number")"
    done
}
run_others 0 "$install_number"

# The install: tar in the folder that cd names, the rest in cmd.
cp "$scratch/blocks/$install_number" "$scratch/install"
folder=
while IFS= read -r line; do
    case $line in
    'cd "%USERPROFILE%"' | 'cd /d "%USERPROFILE%"') folder=$profile ;;
    'tar -xf '*)
        [ -n "$folder" ] || fail "the README unpacks the zip before it says in which folder"
        archive=$(printf '%s\n' "${line#tar -xf }" | tr '\\' /)
        (cd "$folder" && bsdtar -xf "$archive") || fail "$line failed"
        ;;
    esac
done <"$scratch/install"
grep -v '^tar -xf ' "$scratch/install" | cmd_with_profile "$tests/INSTALL.BAT"
wine_cmd 'C:\readme-test\INSTALL.BAT'
[ -f "$profile/$zip_folder/zelpin.exe" ] || fail "the install put no $zip_folder\\zelpin.exe in $profile_name"
expect_bytes "$profile/HERE.TAG" 'LETTER.TXT 42:\r\n'

# zelpin.txt's batch file, its literal block that begins with @echo off, with
# zelpin.exe on PATH as the install leaves it, run as the manual says.
tr -d '\r' <"$top/zelpin.txt" | awk '
    /^           @echo off$/ { in_batch = 1 }
    in_batch && !/^           / { exit }
    in_batch { print substr($0, 12) }
' | cmd_lines "$tests/MARK.BAT"
[ -s "$tests/MARK.BAT" ] || fail "zelpin.txt shows no batch file that begins with @echo off"
tr -d '\r' <"$top/zelpin.txt" | tr -s ' \n' '  ' | grep -qF "run as 'MARK \"my letter.txt\" 42'" ||
    fail "zelpin.txt does not say how MARK.BAT is run"
printf 'cd /d C:\\readme-test\nMARK "my letter.txt" 42\n' | cmd_lines "$tests/RUN.BAT"
WINEPATH="$profile_name\\$zip_folder" wine_cmd 'C:\readme-test\RUN.BAT'
! grep -q 'MARK:' "$scratch/out" || fail "MARK.BAT failed: $(cat "$scratch/out")"
expect_bytes "$tests/HERE.TAG" 'my letter.txt 42:\r\n'
# Too few arguments: zelpin shows its usage, status 1, and the batch file
# says so, ends with that status and leaves no tag file, not the one before.
status=0
(cd "$tests" && WINEPATH="$profile_name\\$zip_folder" setarch -R "$wine" cmd /c MARK.BAT LETTER.TXT) \
    >"$scratch/out" 2>&1 </dev/null || status=$?
tr -d '\r' <"$scratch/out" | grep -qx 'MARK: no tag written, status 1' ||
    fail "MARK.BAT with too few arguments said: $(cat "$scratch/out")"
[ "$status" = 1 ] || fail "MARK.BAT with too few arguments ended with status $status"
[ ! -e "$tests/HERE.TAG" ] || fail "MARK.BAT with too few arguments left HERE.TAG: $(cat -A "$tests/HERE.TAG")"
# Where HERE.TAG is a folder, with a file or empty, zelpin cannot open it,
# status 10: the batch file asks nothing (a del of the folder would ask
# whether to delete its files, and a user answers y), leaves the folder and its file,
# says that HERE.TAG is left, and ends with that status. Where the old tag is
# read-only, which root's Wine opens anyway, the call with too few arguments
# cannot delete it: the line says so, and is the only one.
left='MARK: no tag written, status %s, HERE.TAG left as it was'
printf 'y\r\n' >"$scratch/yes"
for case in folder empty-folder read-only; do
    mkdir "$tests/HERE.TAG"
    case $case in
    folder) echo 'the user'"'"'s' >"$tests/HERE.TAG/F.TXT" && expected=10 arguments='A.C 7' ;;
    empty-folder) expected=10 arguments='A.C 7' ;;
    read-only) rmdir "$tests/HERE.TAG" && echo 'OLD.C 99:' >"$tests/HERE.TAG" && chmod 444 "$tests/HERE.TAG" && expected=1 arguments=A.C ;;
    esac
    status=0
    (cd "$tests" && WINEPATH="$profile_name\\$zip_folder" setarch -R "$wine" cmd /c MARK.BAT $arguments) \
        >"$scratch/out" 2>/dev/null <"$scratch/yes" || status=$?
    [ "$(tr -d '\r' <"$scratch/out")" = "$(printf "$left" $expected)" ] || fail "MARK.BAT where HERE.TAG is $case said: $(cat "$scratch/out")"
    [ "$status" = $expected ] || fail "MARK.BAT where HERE.TAG is $case ended with status $status, not zelpin's $expected"
    case $case in
    folder) [ "$(cat "$tests/HERE.TAG/F.TXT" 2>/dev/null)" = "the user's" ] || fail "MARK.BAT removed the folder HERE.TAG's file" ;;
    empty-folder) [ -d "$tests/HERE.TAG" ] || fail "MARK.BAT removed the empty folder HERE.TAG" ;;
    read-only) [ "$(cat "$tests/HERE.TAG")" = 'OLD.C 99:' ] || fail "MARK.BAT changed the read-only HERE.TAG" ;;
    esac
    chmod -R u+w "$tests/HERE.TAG" && rm -rf "$tests/HERE.TAG"
done

run_others "$install_number" "$remove_number"
cmd_with_profile "$tests/REMOVE.BAT" <"$scratch/blocks/$remove_number"
wine_cmd 'C:\readme-test\REMOVE.BAT'
[ ! -e "$profile/$zip_folder" ] || fail "the uninstall left $profile_name\\$zip_folder"
[ "$(cat "$neighbour/LETTER.TXT" 2>/dev/null)" = 'not zelpin' ] || fail "the uninstall removed C:\\users\\John\\LETTER.TXT"
[ -f "$profile/Downloads/$zip_folder.zip" ] || fail "the uninstall removed more of $profile_name than zelpin's folder"
run_others "$remove_number" 1000
rm -rf "$profile" "$neighbour" "$tests"
echo "every Windows command of the README works as it says"
