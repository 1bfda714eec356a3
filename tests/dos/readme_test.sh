#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS commands that README.md shows, and those of ZELPIN.TXT, the zip's
# manual and the DOS user's whole guide, run as they are written there, under
# DOSBox. DOSBox runs its -c commands as a batch file, from which another
# batch file returns only when started with CALL; a batch file's ECHO reaches
# a file through COMMAND /C.
#
# The README's: on a drive C: that holds the zip's folder, unzipped, as the
# README has the user copy it, the line of AUTOEXEC.BAT, which puts
# ZELPIN.COM on PATH; and the uninstall, which leaves no folder.
# ZELPIN.TXT's: the same on a drive C: with an AUTOEXEC.BAT of its own, from
# the zip's folder on drive A:, with its examples and the tag file's name
# that a cut command line leaves, each line typed as the page shows it, so
# that a prompt put back is a command that fails; and the zip's MARK.BAT,
# on PATH with ZELPIN.COM, which the page shows as a user copies it from
# there: it must write its tag file, and, given too few arguments or a name
# split at its blank, say so and leave no tag file.
# Then each one's DOSBox set-up: its [autoexec] lines at the end of DOSBox's
# configuration, with the zip unpacked into ~/dos, after which ZELPIN is on
# PATH. What the two say of DOSBox holds: it runs no C:\AUTOEXEC.BAT at its
# start, has no XCOPY, creates no file whose name has a byte from 0x80 on,
# and takes an unquoted 0x7C for a pipe. Every name in the README that holds
# a version holds the build's.
#
#   readme_test.sh BUILD DOSBOX DOSBOX_CONF VERSION DOS_FOLDER
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
# shellcheck source=../docs/readme_blocks.sh
. "$(dirname "$0")/../docs/readme_blocks.sh"
build=$1
dosbox=$2
dosbox_conf=$3
version=$4
folder=$5

read_blocks "$readme"
expect_version_names "$version" "$folder"

# As DOS has its text files: CR LF line ends.
crlf() {
    sed 's/$/\r/' >"$1"
}

# add_commands FILE: the lines of FILE, appended to $commands, the lines that
# DOSBox runs after its mounts.
add_commands() {
    cat "$1" >>"$commands"
}

# run_commands MOUNT...: DOSBox with the test's configuration, each MOUNT a
# "mount c FOLDER" line, and then the lines of $commands, which it runs as a
# batch file of drive D:, since it drops -c commands after the eleventh.
run_commands() (
    mkdir -p "$scratch/steps"
    crlf "$scratch/steps/STEPS.BAT" <"$commands"
    set -- "$@" "mount d \"$scratch/steps\""
    count=$#
    # Each MOUNT, taken from the front, goes to the end after its -c.
    while [ "$count" -gt 0 ]; do
        set -- "$@" -c "$1"
        shift
        count=$((count - 1))
    done
    run_dosbox "$dosbox" -conf "$dosbox_conf" "$@" -c 'CALL D:\STEPS.BAT' -c exit
)

# The zip, unpacked with unzip into FOLDER.
unpack_into() {
    mkdir -p "$1"
    (cd "$1" && unzip -q "$scratch/package/zelpin-$version-dos.zip") || fail "unzip zelpin-$version-dos.zip failed"
}
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null

# mark_fails DIR: the batch file in DIR, given too few arguments after a run
# that wrote HERE.TAG, must say so and delete it; here the commands, and
# expect_mark_failed the checks after DOSBox ran.
mark_fails() {
    printf 'CD %s\nCOMMAND /C MARK LETTER.TXT > FEW.TXT\n' "$1" >>"$commands"
}
expect_mark_failed() {
    [ "$(tr -d '\r' <"$1/FEW.TXT")" = 'MARK: no tag written' ] ||
        fail "$2's MARK.BAT, given too few arguments, said: $(cat -A "$1/FEW.TXT")"
    [ ! -e "$1/HERE.TAG" ] || fail "$2's MARK.BAT, given too few arguments, left HERE.TAG: $(cat -A "$1/HERE.TAG")"
}

# expect_dosbox_setup LINES WHAT: DOSBox, with the lines LINES at the end of
# its configuration and the zip unpacked into ~/dos, finds ZELPIN on PATH,
# and runs no C:\AUTOEXEC.BAT of its own accord.
expect_dosbox_setup() {
    rm -rf "${scratch:?}/home"
    unpack_into "$scratch/home/dos"
    printf 'ECHO ran>RAN.TXT\r\n' >"$scratch/home/dos/AUTOEXEC.BAT"
    { sed '$d' "$dosbox_conf" && cat "$1"; } >"$scratch/dosbox.conf"
    tail -n 1 "$dosbox_conf" | grep -qx '\[autoexec\]' || fail "$dosbox_conf does not end in its [autoexec] line"
    run_dosbox "$dosbox" -conf "$scratch/dosbox.conf" -c 'ZELPIN LETTER.TXT 42 HERE.TAG' -c exit
    expect_bytes "$scratch/home/dos/HERE.TAG" 'LETTER.TXT 42:\r\n'
    [ ! -e "$scratch/home/dos/RAN.TXT" ] || fail "DOSBox ran C:\\AUTOEXEC.BAT"
    echo "$2's DOSBox set-up puts ZELPIN on PATH"
}

# The README's, in their order, on a drive C: unpacked as the README has it,
# each line as it stands there, as pasted at the prompt: the line of
# AUTOEXEC.BAT, which DOS then runs, after which ZELPIN is on PATH; the
# uninstall; and any other, after which ERRORLEVEL is 0.
drive="$scratch/drive"
unpack_into "$drive"
path_number=$(chunk_number 'SET PATH=%PATH%;*')
remove_number=$(chunk_number 'DEL *')
commands="$scratch/commands"
echo 'C:' >"$commands"
awk '$3 == "dos" { print $1 }' "$scratch/blocks/index" | while read -r number; do
    case $number in
    "$path_number")
        crlf "$drive/AUTOEXEC.BAT" <"$scratch/blocks/$number"
        printf 'CALL C:\\AUTOEXEC.BAT\nMD WORK\nCD WORK\nZELPIN LETTER.TXT 42 HERE.TAG\nCD \\\n' >>"$commands"
        ;;
    "$remove_number") add_commands "$scratch/blocks/$number" ;;
    *) add_commands "$scratch/blocks/$number" && echo "IF ERRORLEVEL 1 ECHO $(where "$number" | cut -d : -f 2)>>D:\\FAILED.TXT" >>"$commands" ;;
    esac
done
run_commands "mount c \"$drive\""
# DOSBox makes the file of an IF's redirection whatever the IF finds: a
# command that failed wrote its line into it.
[ -z "$(tr -d '\r\n' <"$scratch/steps/FAILED.TXT" 2>/dev/null)" ] || fail "the README's commands at its lines $(tr -d '\r' <"$scratch/steps/FAILED.TXT" | tr '\n' ' ')failed under DOSBox"
expect_bytes "$drive/WORK/HERE.TAG" 'LETTER.TXT 42:\r\n'
[ ! -e "$drive/$folder" ] || fail "the uninstall left C:\\$folder with $(ls "$drive/$folder")"
echo "every DOS command of the README works as it says"

# ZELPIN.TXT's literal blocks in EXAMPLES, a file each, in their order: the
# lines indented as the manual's literal blocks are, below a body indented
# by five blanks. The batch file, at the page's left edge, is no heading.
guide="$scratch/guide"
mkdir "$guide"
unpack_into "$scratch/unpacked-guide"
tr -d '\r' <"$scratch/unpacked-guide/$folder/ZELPIN.TXT" | awk -v dir="$guide" '
    /^ *@ECHO OFF$/ { in_batch = 1 }
    in_batch { in_batch = ($0 != ""); next }
    /^[A-Z]/ { in_examples = ($0 == "EXAMPLES"); next }
    !in_examples { next }
    /^           / { if (!open) { count++; file = sprintf("%s/%03d", dir, count); open = 1 }
                     print substr($0, 12) > file; next }
    { if (open) { close(file); open = 0 } }
'
# guide_block NAME: the text of the block that NAME names; every block has
# one name, and every name one block.
for block in "$guide"/[0-9][0-9][0-9]; do
    case $(cat "$block") in
    'ZELPIN LETTER.TXT 42 HERE.TAG') name=example ;;
    'ZELPIN "MY LETTER.TXT" 42 HERE.TAG') name=example-blanks ;;
    'CD \SRC'*) name=example-folder ;;
    'MD '*'COPY A:'*) name=install ;;
    "SET PATH=%PATH%;C:\\$folder") name=path ;;
    'DEL '*'RD '*) name=remove ;;
    '[autoexec]'*) name=dosbox ;;
    # Vim's settings, for a DOS Vim: typed in the editor, not at the prompt.
    ':set errorformat='*) name=vim ;;
    *) fail "no test runs this block of ZELPIN.TXT: $(cat "$block")" ;;
    esac
    [ ! -e "$guide/$name" ] || fail "ZELPIN.TXT has two blocks named $name"
    mv "$block" "$guide/$name"
done
for name in example example-blanks example-folder install path remove dosbox vim; do
    [ -f "$guide/$name" ] || fail "ZELPIN.TXT shows no $name block any more: change its test with it"
done

# ZELPIN.TXT's batch file, the lines from @ECHO OFF to the blank line after
# them, as a user copies them from the page, is the zip's MARK.BAT, line for
# line: an indent left on it would be the page's, and DOSBox takes an
# indented @ECHO OFF for a command that does not exist.
tr -d '\r' <"$scratch/unpacked-guide/$folder/ZELPIN.TXT" |
    awk '/^ *@ECHO OFF$/ { in_batch = 1 } in_batch && /^$/ { exit } in_batch' >"$scratch/copied"
[ -s "$scratch/copied" ] || fail "ZELPIN.TXT shows no batch file that begins with @ECHO OFF"
tr -d '\r' <"$scratch/unpacked-guide/$folder/MARK.BAT" | cmp -s - "$scratch/copied" ||
    fail "ZELPIN.TXT's batch file, as a user copies it, is not the zip's MARK.BAT: $(tr -d '\r' <"$scratch/unpacked-guide/$folder/MARK.BAT" | diff - "$scratch/copied")"

# A DOS machine: C:, with an AUTOEXEC.BAT of its own, and the zip's folder on
# drive A:.
machine="$scratch/machine"
mkdir -p "$machine/C/SRC" "$machine/C/TEMP" "$machine/C/WORK"
unpack_into "$machine/A"
{ echo '@ECHO OFF' && cat "$guide/path"; } | crlf "$machine/C/AUTOEXEC.BAT"
echo 'C:' >"$commands"
# DOSBox has no XCOPY, as ZELPIN.TXT says.
printf 'COMMAND /C XCOPY A:\\%s C:\\XCOPIED\\ > XCOPY.TXT\n' "$folder" >"$scratch/install"
cat "$guide/install" >>"$scratch/install"
add_commands "$scratch/install"
# DOS starts again, and runs AUTOEXEC.BAT; then the examples, from C:\.
printf 'CALL C:\\AUTOEXEC.BAT\nCD \\\n' >"$scratch/examples"
{ cat "$guide/example" && echo 'REN HERE.TAG FIRST.TAG'; } >>"$scratch/examples"
cat "$guide/example-blanks" >>"$scratch/examples"
{ cat "$guide/example-folder" && echo 'CD \'; } >>"$scratch/examples"
# The cut command line, as the manual tells it.
long_name=$(printf 'A%.0s' $(seq 116))
printf 'ZELPIN %s 1 LONGLINE.TAG\nIF NOT ERRORLEVEL 1 ECHO 0>LONGLINE.TXT\n' "$long_name" >>"$scratch/examples"
printf 'CD \\WORK\nCALL MARK LETTER.TXT 42\nCOPY HERE.TAG WROTE.TAG\n' >>"$scratch/examples"
# MARK.BAT, from PATH, on the names it must refuse or quote, each in a folder of its own
# below C:\WORK that holds an old HERE.TAG and the user's file 7, which the
# name's second word would make the tag file: CALL runs it as typed at the
# prompt, where DOSBox drops a name's quotes; COMMAND /C splits a quoted name
# at its blank, as MS-DOS's COMMAND.COM does, and catches the batch file's
# line. ポ is 83 7C.
mark_cases='quoted;CALL MARK "MY FILE.C" 7;MY FILE.C 7:
split;COMMAND /C MARK MY FILE.C 7 > ..\SPLIT.TXT;MARK: no tag written, 3 arguments: quote the name to ZELPIN
msdos;COMMAND /C MARK "MY FILE.C" 7 > ..\MSDOS.TXT;MARK: no tag written, 3 arguments: quote the name to ZELPIN
po;CALL MARK "\203\174\201\133\203\147.C" 7;\203|\201[\203g.C 7:
pipe;CALL MARK \203\174\201\133\203\147.C 7;
folder;COMMAND /C MARK A.C 7 > ..\FOLDER.TXT;MARK: no tag written, HERE.TAG left as it was'
printf '%s\n' "$mark_cases" | while IFS=';' read -r name command expected; do
    mkdir -p "$machine/C/WORK/$name"
    printf 'mine\r\n' >"$machine/C/WORK/$name/7"
    if [ "$name" = folder ]; then
        mkdir "$machine/C/WORK/$name/HERE.TAG" && printf 'mine\r\n' >"$machine/C/WORK/$name/HERE.TAG/F.TXT"
    else
        printf 'OLD.C 99:\r\n' >"$machine/C/WORK/$name/HERE.TAG"
    fi
    printf 'CD \\WORK\\%s\n%b\n' "$name" "$command"
done >>"$scratch/examples"
echo 'CD \WORK' >>"$scratch/examples"
expect_mark_cases() {
    printf '%s\n' "$mark_cases" | while IFS=';' read -r name command expected; do
        folder="$machine/C/WORK/$name"
        [ "$(cat "$folder/7")" = "$(printf 'mine\r')" ] || fail "ZELPIN.TXT's MARK.BAT, as $command, changed the file 7: $(cat -A "$folder/7")"
        case $name in
        quoted | po)
            expect_bytes "$folder/HERE.TAG" "$expected\\r\\n"
            [ "$(ls "$folder" | tr '\n' ' ')" = '7 HERE.TAG ' ] || fail "ZELPIN.TXT's MARK.BAT, as $command, left $(ls "$folder")"
            ;;
        folder)
            [ "$(cat "$folder/HERE.TAG/F.TXT")" = "$(printf 'mine\r')" ] || fail "ZELPIN.TXT's MARK.BAT touched the folder HERE.TAG's file"
            ;;
        *) [ "$(ls "$folder")" = 7 ] || fail "ZELPIN.TXT's MARK.BAT, as $command, left $(ls "$folder" | tr '\n' ' '), not 7 alone" ;;
        esac
        [ -z "$expected" ] || case $name in quoted | po) ;; *)
            said=$(tr -d '\r' <"$machine/C/WORK/$(echo "$name" | tr a-z A-Z).TXT")
            [ "$said" = "$expected" ] || fail "ZELPIN.TXT's MARK.BAT, as $command, said: $said"
            ;;
        esac
    done
}
# What the README and ZELPIN.TXT say of DOSBox and names beyond ASCII: a tag
# file whose name has a byte from 0x80 on is an open error, status 10 (here
# 表, 95 5C, 日本, 93 FA 96 7B, and é, E9); an unquoted 0x7C, the second
# byte of ポ, 83 7C, cuts the command as a pipe, which leaves zelpin one
# argument; in double quotes it is a byte of the name.
for name in '\225\134' '\223\372\226\173' '\351'; do
    printf 'MD HIGH\nCD HIGH\nZELPIN A.TXT 9 %b.TAG\nIF ERRORLEVEL 10 ECHO 10>>..\\HIGH.TXT\nCD ..\n' "$name"
done >>"$scratch/examples"
printf 'ZELPIN \203\174\201\133\203\147.C 7 PIPE.TAG\nIF ERRORLEVEL 1 ECHO 1>PIPE.TXT\n' >>"$scratch/examples"
printf 'ZELPIN "\203\174\201\133\203\147.C" 7 QUOTED.TAG\n' >>"$scratch/examples"
add_commands "$scratch/examples"
mark_fails '\WORK'
{ echo 'CD \' && cat "$guide/remove"; } >"$scratch/remove"
add_commands "$scratch/remove"
run_commands "mount c \"$machine/C\"" "mount a \"$machine/A\""
[ ! -e "$machine/C/$folder" ] || fail "ZELPIN.TXT's uninstall left C:\\$folder with $(ls "$machine/C/$folder")"
grep -q '^Illegal command: XCOPY' "$machine/C/XCOPY.TXT" && [ ! -e "$machine/C/XCOPIED" ] ||
    fail "DOSBox has an XCOPY: $(cat "$machine/C/XCOPY.TXT")"
expect_bytes "$machine/C/FIRST.TAG" 'LETTER.TXT 42:\r\n'
expect_bytes "$machine/C/HERE.TAG" 'MY LETTER.TXT 42:\r\n'
expect_bytes "$machine/C/TEMP/GREP.TAG" 'MAIN.C 21:\r\n'
expect_bytes "$machine/C/LONGLI" "$long_name 1:\\r\\n"
[ "$(tr -d '\r\n' <"$machine/C/LONGLINE.TXT")" = 0 ] || fail "the cut command line did not end with status 0"
tr -d '\r' <"$scratch/unpacked-guide/$folder/ZELPIN.TXT" | tr -s ' \n' '  ' |
    grep -qF "with a filename of 116 bytes, '1' and 'LONGLINE.TAG' writes the tag file LONGLI." ||
    fail "ZELPIN.TXT does not tell what the cut command line does"
expect_bytes "$machine/C/WORK/WROTE.TAG" 'LETTER.TXT 42:\r\n'
expect_mark_failed "$machine/C/WORK" "ZELPIN.TXT"
expect_mark_cases
[ "$(tr -d '\r' <"$machine/C/WORK/HIGH.TXT")" = "$(printf '10\n10\n10')" ] && [ -z "$(ls "$machine/C/WORK/HIGH")" ] ||
    fail "DOSBox created a tag file whose name has a byte from 0x80 on: $(ls "$machine/C/WORK/HIGH")"
[ "$(tr -d '\r\n' <"$machine/C/WORK/PIPE.TXT")" = 1 ] && [ ! -e "$machine/C/WORK/PIPE.TAG" ] ||
    fail "DOSBox's shell passed an unquoted 0x7C on to zelpin"
expect_bytes "$machine/C/WORK/QUOTED.TAG" '\203|\201[\203g.C 7:\r\n'
expect_dosbox_setup "$guide/dosbox" "ZELPIN.TXT"
echo "every DOS command of ZELPIN.TXT works as it says"
