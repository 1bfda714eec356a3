#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows commands that README.md shows run as they are written there,
# under Wine's cmd, for a user whose profile folder has a blank in its name,
# C:\users\John Smith, beside a folder C:\users\John that holds a file of
# its own: the install from the zip, which leaves zelpin.exe on PATH and
# writes a tag file; the zip's batch file MARK.BAT, which zelpin.txt, the
# zip's manual, shows as a user copies it from there, run with a name that
# holds blanks, with the name split at its blank, and with too few
# arguments, where it must say so and leave no tag file; zelpin.txt's
# commands, pasted at the prompt as the manual shows them, a prompt put back
# being a command of cmd's own that writes a file; and the uninstalls, the
# editors' files' and the zip's, which must remove zelpin's files and
# nothing else. Every %USERPROFILE% in them is inside double quotes. The zip
# is unpacked by Debian's bsdtar, which is the tar of Windows 10 and later,
# in the folder that the install's cd names; the other lines run in cmd.
# Every name in the README that holds a version holds the build's.
#
# Vim and Neovim are EDITOR_STAND_IN, which writes down its arguments.
#
#   readme_test.sh BUILD WINE VERSION DOS_FOLDER EDITOR_STAND_IN
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
# shellcheck source=../docs/readme_blocks.sh
. "$(dirname "$0")/../docs/readme_blocks.sh"
build=$1
wine=$2
version=$3
editor_stand_in=$5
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

# zelpin.txt's batch file, its literal block that begins with @echo off, as
# a user copies it from the page, is the zip's MARK.BAT, line for line: an
# indent left on it would be the page's, not the file's.
tr -d '\r' <"$top/zelpin.txt" | awk '/^ *@echo off$/ { in_batch = 1 } in_batch && /^$/ { exit } in_batch' >"$scratch/copied"
[ -s "$scratch/copied" ] || fail "zelpin.txt shows no batch file that begins with @echo off"
tr -d '\r' <"$top/MARK.BAT" | cmp -s - "$scratch/copied" ||
    fail "zelpin.txt's batch file, as a user copies it, is not the zip's MARK.BAT: $(tr -d '\r' <"$top/MARK.BAT" | diff - "$scratch/copied")"
tr -d '\r' <"$top/zelpin.txt" | tr -s ' \n' '  ' | grep -qF "The zip's MARK.BAT, run as 'MARK \"my letter.txt\" 42'" ||
    fail "zelpin.txt does not say that MARK.BAT is in the zip, and how it is run"
# The zip's MARK.BAT, on PATH with zelpin.exe as the install leaves them.
on_path="$profile_name\\$zip_folder"
printf 'cd /d C:\\readme-test\nMARK "my letter.txt" 42\n' | cmd_lines "$tests/RUN.BAT"
WINEPATH=$on_path wine_cmd 'C:\readme-test\RUN.BAT'
! grep -q 'MARK:' "$scratch/out" || fail "MARK.BAT failed: $(cat "$scratch/out")"
expect_bytes "$tests/HERE.TAG" 'my letter.txt 42:\r\n'
# mark CASE EXPECTED_STATUS EXPECTED_LINE ARGUMENT...: MARK.BAT, run from the
# prompt with the ARGUMENTs, where HERE.TAG is an old tag, ends with zelpin's
# status, says so in one line on standard output, and leaves no tag file,
# not the one before:
# too few arguments, where zelpin shows its usage, and a name with a blank
# and no quotes, which zelpin would take for a name, a line number of
# "letter.txt" and a tag file "42".
mark() (
    case=$1 expected=$2 line=$3 status=0
    shift 3
    echo 'OLD.C 99:' >"$tests/HERE.TAG"
    (cd "$tests" && WINEPATH=$on_path setarch -R "$wine" cmd /c MARK "$@") \
        >"$scratch/out" 2>/dev/null </dev/null || status=$?
    [ "$(tr -d '\r' <"$scratch/out")" = "$line" ] || fail "MARK.BAT with $case said: $(cat "$scratch/out")"
    [ "$status" = "$expected" ] || fail "MARK.BAT with $case ended with status $status"
    [ ! -e "$tests/HERE.TAG" ] || fail "MARK.BAT with $case left HERE.TAG: $(cat -A "$tests/HERE.TAG")"
    [ ! -e "$tests/42" ] || fail "MARK.BAT with $case wrote a file 42: $(cat -A "$tests/42")"
)
mark 'too few arguments' 1 'MARK: no tag written, status 1' LETTER.TXT
mark 'a name split at its blank' 1 'MARK: no tag written, 3 arguments: quote the name to zelpin' my letter.txt 42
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
    (cd "$tests" && WINEPATH=$on_path setarch -R "$wine" cmd /c MARK $arguments) \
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

# zelpin.txt's literal blocks in EXAMPLES, a file each, in their order: the
# lines indented as the manual's literal blocks are, below a body indented
# by five blanks.
guide="$scratch/guide"
mkdir "$guide"
tr -d '\r' <"$top/zelpin.txt" | awk -v dir="$guide" '
    /^[A-Z]/ { in_examples = ($0 == "EXAMPLES"); next }
    !in_examples { next }
    /^           / { if (!open) { count++; file = sprintf("%s/%03d", dir, count); open = 1 }
                     print substr($0, 12) > file; next }
    { if (open) { close(file); open = 0 } }
'
# Each block has one name, and every name one block.
for block in "$guide"/[0-9][0-9][0-9]; do
    ! grep '^[A-Za-z]:\\[^>]*>' "$block" || fail "zelpin.txt shows a command behind a prompt"
    case $(cat "$block") in
    'zelpin LETTER.TXT 42 HERE.TAG') name=example ;;
    'cd \SRC\PROJECT'*) name=example-folder ;;
    'vim --cmd '*'nvim --cmd '*) name=editors ;;
    'del "%USERPROFILE%\vimfiles\'*) name=editors-remove ;;
    # Typed in Vim or written into Emacs's init file, not at the prompt.
    ':compiler! zelpin'* | ':set errorformat='* | "(require 'zelpin)" | '(with-eval-after-load '*) continue ;;
    *) fail "no test runs this block of zelpin.txt: $(cat "$block")" ;;
    esac
    [ ! -e "$guide/$name" ] || fail "zelpin.txt has two blocks named $name"
    mv "$block" "$guide/$name"
done
for name in example example-folder editors editors-remove; do
    [ -f "$guide/$name" ] || fail "zelpin.txt shows no $name block any more: change its test with it"
done
# Vim and Neovim stand-ins on PATH, after zelpin's folder.
rm -rf "$drive_c/stand-in" && mkdir "$drive_c/stand-in"
cp "$editor_stand_in" "$drive_c/stand-in/vim.exe"
cp "$editor_stand_in" "$drive_c/stand-in/nvim.exe"
# paste FOLDER BLOCK: BLOCK's lines, as pasted at a prompt in the folder
# FOLDER, a Windows path, with zelpin and the stand-ins on PATH.
paste() {
    { printf 'cd /d %s\n' "$1" && cat "$2"; } | cmd_with_profile "$tests/PASTE.BAT"
    WINEPATH="$on_path;C:\\stand-in" wine_cmd 'C:\readme-test\PASTE.BAT'
}
# expect_started FOLDER LINES: the stand-ins, started in FOLDER, got LINES.
expect_started() {
    [ "$(tr -d '\r' <"$1/ARGS.TXT" 2>/dev/null)" = "$2" ] ||
        fail "zelpin.txt's editor commands started: $(cat -A "$1/ARGS.TXT" 2>/dev/null)"
}
rm -rf "$drive_c/SRC" "$drive_c/TEMP"
mkdir -p "$drive_c/SRC/PROJECT" "$drive_c/TEMP" "$tests/example"
paste 'C:\readme-test\example' "$guide/example"
expect_bytes "$tests/example/HERE.TAG" 'LETTER.TXT 42:\r\n'
paste 'C:\' "$guide/example-folder"
expect_bytes "$drive_c/TEMP/GREP.TAG" 'src\\main.c 21:\r\n'
expect_started "$drive_c/SRC/PROJECT" "$(printf '%s\n' vim --cmd 'compiler! zelpin' -q 'C:\TEMP\GREP.TAG')"
paste 'C:\readme-test\example' "$guide/editors"
expect_started "$tests/example" "$(printf '%s\n' vim --cmd 'compiler! zelpin' -q HERE.TAG nvim --cmd 'compiler! zelpin' -q HERE.TAG)"
# Nothing else: a prompt would have left a file of the command's name.
for name in cd zelpin vim nvim; do
    for folder in "$drive_c" "$drive_c/SRC/PROJECT" "$tests/example"; do
        [ ! -e "$folder/$name" ] || fail "zelpin.txt's commands left a file $name in $folder"
    done
done
rm -rf "$drive_c/SRC" "$drive_c/TEMP" "$drive_c/stand-in"

# The editors' files, copied as zelpin.txt says, beside the user's own, and
# then taken out by its block: zelpin's files and the folders that they alone
# filled go, the user's stay.
local_app_data="$profile/AppData/Local"
mkdir -p "$profile/vimfiles/colors" "$local_app_data/nvim"
echo 'mine' >"$profile/vimfiles/colors/mine.vim"
echo 'mine' >"$local_app_data/nvim/init.vim"
cp -r "$top/vimfiles" "$profile/"
cp -r "$top/vimfiles/compiler" "$local_app_data/nvim/"
{ printf 'set "LOCALAPPDATA=%s\\AppData\\Local"\n' "$profile_name" && cat "$guide/editors-remove"; } |
    cmd_with_profile "$tests/EDITORS.BAT"
wine_cmd 'C:\readme-test\EDITORS.BAT'
[ ! -e "$profile/vimfiles/compiler" ] && [ ! -e "$local_app_data/nvim/compiler" ] ||
    fail "zelpin.txt's uninstall of the editors' files left $(cd "$profile" && find vimfiles AppData -path '*compiler*')"
[ "$(cat "$profile/vimfiles/colors/mine.vim")" = mine ] && [ "$(cat "$local_app_data/nvim/init.vim")" = mine ] ||
    fail "zelpin.txt's uninstall of the editors' files removed the user's own"
rm -rf "$profile/vimfiles" "$profile/AppData"

run_others "$install_number" "$remove_number"
cmd_with_profile "$tests/REMOVE.BAT" <"$scratch/blocks/$remove_number"
wine_cmd 'C:\readme-test\REMOVE.BAT'
[ ! -e "$profile/$zip_folder" ] || fail "the uninstall left $profile_name\\$zip_folder"
[ "$(cat "$neighbour/LETTER.TXT" 2>/dev/null)" = 'not zelpin' ] || fail "the uninstall removed C:\\users\\John\\LETTER.TXT"
[ -f "$profile/Downloads/$zip_folder.zip" ] || fail "the uninstall removed more of $profile_name than zelpin's folder"
run_others "$remove_number" 1000
rm -rf "$profile" "$neighbour" "$tests"
echo "every Windows command of the README works as it says"
