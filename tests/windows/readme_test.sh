#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows commands that README.md shows run as they are written there,
# under Wine's cmd: the install from the zip, which leaves zelpin.exe on PATH
# and writes a tag file; the batch file of the recipes, run with a name that
# holds blanks; and the uninstall, which leaves no folder. The zip is
# unpacked by Debian's bsdtar, which is the tar of Windows 10 and later, in
# the folder that Wine's %USERPROFILE% names; the other lines run in cmd.
#
#   readme_test.sh BUILD WINE
. "$(dirname "$0")/../lib.sh"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
. "$(dirname "$0")/../readme_blocks.sh"
build=$1
wine=$2
require_tool bsdtar libarchive-tools

read_readme
expect_every_chunk_named

# cmd_lines FILE: the README's lines, from standard input, as a batch file
# FILE, with CR LF line ends.
cmd_lines() {
    sed 's/$/\r/' >"$1"
}

# wine_cmd BATCH: cmd runs the batch file BATCH, a Windows path, starting in
# C:\ as the README's prompt shows; its output in $scratch/out.
wine_cmd() {
    (cd "$drive_c" && setarch -R "$wine" cmd /c "$1") >"$scratch/out" 2>&1 </dev/null || fail "cmd /c $1 exited with status $?: $(cat "$scratch/out")"
}

profile_name=$(setarch -R "$wine" cmd /c echo %USERPROFILE% </dev/null | tr -d '\r')
profile=$(setarch -R "$wine" winepath.exe -u "$profile_name" </dev/null | tr -d '\r')
profile=${profile%/}
[ -d "$profile" ] || fail "Wine's %USERPROFILE%, $profile_name, is no folder: $profile"
drive_c=$(setarch -R "$wine" winepath.exe -u 'C:\' </dev/null | tr -d '\r')
rm -rf "$profile/zelpin-1.0-win64" "$profile/HERE.TAG" "$profile/readme-test"
mkdir -p "$profile/Downloads" "$profile/readme-test"
unpack_zip "$build" zelpin-1.0-win64
cp "$zip" "$profile/Downloads/"

# The install: tar in the folder that cd names, the rest in cmd.
prompt_lines "$(chunk windows-install)" >"$scratch/install"
folder=
while IFS= read -r line; do
    case $line in
    'cd %USERPROFILE%') folder=$profile ;;
    'tar -xf '*)
        [ -n "$folder" ] || fail "the README unpacks the zip before it says in which folder"
        archive=$(printf '%s\n' "${line#tar -xf }" | tr '\\' /)
        (cd "$folder" && bsdtar -xf "$archive") || fail "$line failed"
        ;;
    esac
done <"$scratch/install"
grep -v '^tar -xf ' "$scratch/install" | cmd_lines "$profile/readme-test/INSTALL.BAT"
wine_cmd "$profile_name\\readme-test\\INSTALL.BAT"
[ -f "$profile/zelpin-1.0-win64/zelpin.exe" ] || fail "the install put no zelpin-1.0-win64\\zelpin.exe in %USERPROFILE%"
expect_bytes "$profile/HERE.TAG" 'LETTER.TXT 42:\r\n'

# The batch file, with zelpin.exe on PATH as the install leaves it.
chunk windows-batch | cmd_lines "$profile/readme-test/MARK.BAT"
{ printf 'cd %s\\readme-test\n' "$profile_name" && prompt_lines "$(chunk windows-batch-run)"; } |
    cmd_lines "$profile/readme-test/RUN.BAT"
WINEPATH="$profile_name\\zelpin-1.0-win64" wine_cmd "$profile_name\\readme-test\\RUN.BAT"
! grep -q 'MARK:' "$scratch/out" || fail "MARK.BAT failed: $(cat "$scratch/out")"
expect_bytes "$profile/readme-test/HERE.TAG" 'my letter.txt 42:\r\n'

prompt_lines "$(chunk windows-remove)" | cmd_lines "$profile/readme-test/REMOVE.BAT"
wine_cmd "$profile_name\\readme-test\\REMOVE.BAT"
[ ! -e "$profile/zelpin-1.0-win64" ] || fail "the uninstall left $profile_name\\zelpin-1.0-win64"
rm -rf "$profile/readme-test" "$profile/HERE.TAG" "$profile/Downloads/zelpin-1.0-win64.zip"
echo "every Windows command of the README works as it says"
