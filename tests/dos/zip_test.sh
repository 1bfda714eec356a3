#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS zip is what a DOS user can unpack: one folder with an 8.3 name, and
# in it only files with 8.3 names, all in capitals: the program, the very one
# that was tested, its manual as plain text, its batch file and its licence,
# text files in ASCII with CR LF line ends. The manual is DOS's own, with the
# zip's folder, and no Linux or Windows path; its commands have no prompt,
# which DOS would take for a command of its own. The ZELPIN.COM unpacked
# from it writes a tag file under DOSBox.
#
#   zip_test.sh BUILD PROGRAM DOSBOX DOSBOX_CONF VERSION DOS_FOLDER
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
build=$1
program=$2
dosbox=$3
dosbox_conf=$4
version=$5
folder=$6

# is_dos_name NAME: NAME is a DOS file name: up to 8 characters, then a dot and
# up to 3 more, of capitals, digits and the marks DOS allows, and no device's.
is_dos_name() {
    printf '%s\n' "$1" | LC_ALL=C grep -Eqx "[A-Z0-9!#$%&'()@^_\`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_\`{}~-]{1,3})?" &&
        ! printf '%s\n' "${1%%.*}" | grep -Eqx 'CON|PRN|AUX|NUL|CLOCK\$|COM[1-9]|LPT[1-9]'
}

# is_dos_path ENTRY: the zip's ENTRY is a file in at most one folder, or that
# folder, each part a DOS name.
is_dos_path() (
    path=${1%/}
    rest=${path#*/}
    case $rest in */*) return 1 ;; esac
    is_dos_name "${path%%/*}" && { [ "$rest" = "$path" ] || is_dos_name "$rest"; }
)

unpack_zip "$build" "zelpin-$version-dos" "$folder"
zip_entries "$zip" >"$scratch/entries"
while read -r entry; do
    is_dos_path "$entry" || fail "the DOS zip's entry $entry is not a DOS name in at most one folder"
done <"$scratch/entries"
# The name check itself, on names DOS refuses.
for name in zelpin.com ZELPIN-1.0-DOS ZELPIN.HTML LONGNAME9.TXT 'A B.TXT' NUL.TXT .TXT A..B; do
    ! is_dos_name "$name" || fail "$name passed as a DOS name"
done
for entry in ZELPIN-1.0-DOS/ZELPIN.COM A/B/C.TXT; do
    ! is_dos_path "$entry" || fail "$entry passed as a DOS path"
done

expect_files "$scratch/unpacked" $folder/ZELPIN.COM $folder/ZELPIN.TXT $folder/MARK.BAT $folder/LICENSE.TXT
cmp "$program" "$top/ZELPIN.COM" || fail "the zip's ZELPIN.COM is not the program that was built"
expect_plain_manual "$top/ZELPIN.TXT"
grep -q 'MIT License' "$top/LICENSE.TXT" || fail "LICENSE.TXT is not the licence"
! grep -n '^ *[A-Z]:\\[^>]*>' "$top/ZELPIN.TXT" || fail "ZELPIN.TXT shows a command behind a prompt, which DOS runs as a command of its own"
tr -d '\r' <"$top/MARK.BAT" | cmp -s - "$(dirname "$0")/../../dos/MARK.BAT" || fail "MARK.BAT is not dos/MARK.BAT, line for line"
grep -q "C:\\\\$folder" "$top/ZELPIN.TXT" || fail "ZELPIN.TXT does not name the zip's folder $folder"
# Its header and footer name the program, not "BSD".
tr -d '\r' <"$top/ZELPIN.TXT" | sed -n '/[^ ]/{p;q}' | grep -v -q BSD || fail "ZELPIN.TXT's header says BSD"
footer=$(tr -d '\r' <"$top/ZELPIN.TXT" | sed -n '/[^ ]/h;${x;p}')
case $footer in "zelpin $version "*) ;; *) fail "ZELPIN.TXT's footer does not name zelpin $version: $footer" ;; esac
! grep -n -e '/usr/' -e '^ *\$ ' -e 'vimfiles' -e 'On Windows' "$top/ZELPIN.TXT" ||
    fail "ZELPIN.TXT shows another platform's paths, shell or paragraphs"
for text in "$top/ZELPIN.TXT" "$top/MARK.BAT" "$top/LICENSE.TXT"; do
    ! LC_ALL=C grep -q '[^ -~'"$(printf '\r\t')"']' "$text" || fail "$text is not ASCII"
    expect_crlf_text "$text"
done

# Started from the unpacked drive as a DOS user starts it. DOSBox gives no
# exit status, so DOS's own ERRORLEVEL is written down for the test to read:
# a 0 in STATUS.TXT, which DOSBox makes, empty, whatever the test.
run_dosbox "$dosbox" -conf "$dosbox_conf" -c "mount c \"$scratch/unpacked\"" -c c: \
    -c "$folder\\ZELPIN.COM LETTER.TXT 42 HERE.TAG" -c 'IF NOT ERRORLEVEL 1 ECHO 0>STATUS.TXT' -c exit
[ "$(tr -d '\r\n' <"$scratch/unpacked/STATUS.TXT")" = 0 ] ||
    fail "the unpacked ZELPIN.COM exited with a status other than 0"
printf 'LETTER.TXT 42:\r\n' | cmp - "$scratch/unpacked/HERE.TAG" ||
    fail "the unpacked ZELPIN.COM wrote a wrong tag file under DOSBox"
echo "the DOS zip is right"
