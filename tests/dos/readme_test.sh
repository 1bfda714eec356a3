#!/bin/sh
# SPDX-License-Identifier: MIT
# The DOS commands that README.md shows run as they are written there, under
# DOSBox, on a drive C: that holds the zip's folder, unzipped, as the README
# has the user copy it: the line of AUTOEXEC.BAT, which puts ZELPIN.COM on PATH; the
# batch file of the recipes, which must then write its tag file; and the
# uninstall, which leaves no folder. DOSBox runs its -c commands as a batch
# file, from which another batch file returns only when started with CALL.
#
#   readme_test.sh BUILD DOSBOX DOSBOX_CONF
. "$(dirname "$0")/../lib.sh"
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
. "$(dirname "$0")/../readme_blocks.sh"
build=$1
dosbox=$2
dosbox_conf=$3

read_readme
expect_every_chunk_named

# As DOS has its text files: CR LF line ends.
crlf() {
    sed 's/$/\r/' >"$1"
}

# Unpacked as the README has it, with unzip, into the folder that is drive C:.
drive="$scratch/drive"
mkdir "$drive"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$scratch/package" >/dev/null
cp "$scratch/package/zelpin-1.0-dos.zip" "$drive/"
(cd "$drive" && unzip zelpin-1.0-dos.zip >/dev/null && rm zelpin-1.0-dos.zip) || fail "unzip zelpin-1.0-dos.zip failed"
chunk dos-path | crlf "$drive/AUTOEXEC.BAT"
mkdir "$drive/WORK"
chunk dos-batch | crlf "$drive/WORK/MARK.BAT"
set -- -c "mount c \"$drive\"" -c c: -c 'CALL C:\AUTOEXEC.BAT' -c 'CD \WORK'
set -- "$@" -c "CALL $(prompt_lines "$(chunk dos-batch-run)")" -c 'CD \'
prompt_lines "$(chunk dos-remove)" >"$scratch/remove"
while IFS= read -r line; do
    set -- "$@" -c "$line"
done <"$scratch/remove"
run_dosbox "$dosbox" -conf "$dosbox_conf" "$@" -c exit
expect_bytes "$drive/WORK/HERE.TAG" 'LETTER.TXT 42:\r\n'
[ ! -e "$drive/ZELPIN10" ] || fail "the uninstall left C:\\ZELPIN10 with $(ls "$drive/ZELPIN10")"
echo "every DOS command of the README works as it says"
