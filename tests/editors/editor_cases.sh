# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# shellcheck disable=SC2154 # $scratch is lib.sh's, which the tests source first
# The tag lines that every editor's test reads, one a line: the line number,
# a blank, and the file name, which may hold blanks. The line number is the
# tag line's last field, so x 3:y.txt, which looks like a tag line itself,
# is one name, and the blanks that begin or end a name are its own. The
# last two names are 日本.TXT and 表.TXT in Shift JIS; the second byte of 表
# is 0x5C, a backslash's. The tests source this file after lib.sh, and read
# each case with case_fields.
editor_cases() {
    printf '%s\n' \
        '42 LETTER.TXT' \
        '42 MY LETTER.TXT' \
        '17  MY LETTER.TXT ' \
        '7 NOTE 12 B.TXT' \
        '7 x 3:y.txt' \
        '1 sub dir/MY LETTER.TXT' \
        "42 $(printf '\223\372\226\173.TXT')" \
        "42 $(printf '\225\134.TXT')"
}

# case_fields CASE: $line and $name, the line number and the name of the
# case CASE, its blanks kept, which read would take away.
# shellcheck disable=SC2034 # $line and $name are the caller's
case_fields() {
    line=${1%% *}
    name=${1#* }
}

# make_case ZELPIN LINE NAME: a fresh directory below $scratch, made the
# current one, where the file NAME holds the lines 1 to 100, each its own
# number, and ZELPIN has written HERE.TAG to point at its line LINE.
make_case() {
    cd "$(mktemp -d "$scratch/case-XXXXXX")" || exit
    mkdir -p "$(dirname "$3")"
    seq 100 >"$3"
    "$1" "$3" "$2" HERE.TAG || fail "zelpin exited with status $?"
}

# make_session ZELPIN: a fresh directory below $scratch, made the current
# one, for one session of tags marked one after another. Each mark-N.sh, run
# in the session in turn, has ZELPIN write HERE.TAG anew, and $expected holds
# three lines for each: the name of the file that the tag lands on, the
# line's number and the line. The tags: a UTF-8 name; the cp932 bytes of
# one, as zelpin.exe writes them on Japanese Windows; a cp932 name whose file
# has the Shift JIS reading's characters, 波〜線.c; a Windows folder's
# backslash, which on Linux is a character of the name, though the folder
# is there too; and a name that begins with a blank, though the name without
# it is there.
make_session() {
    cd "$(mktemp -d "$scratch/session-XXXXXX")" || exit
    mkdir ソース
    echo 'in the folder' >ソース/表示.c
    echo 'without the blank' >LEAD.TXT
    expected=
    marks=0
    # The loop's names are its own, since its caller's $line and $name are
    # the case's (case_fields).
    while IFS= read -r mark; do
        mark_line=${mark%% *}
        mark=${mark#* }
        mark_bytes=${mark%% *}
        mark_name=${mark#* }
        seq 100 >"$mark_name"
        marks=$((marks + 1))
        printf 'exec "%s" "$(printf "%s")" %s HERE.TAG\n' "$1" "$mark_bytes" "$mark_line" >"mark-$marks.sh"
        expected="$expected$mark_name
$mark_line
$mark_line
"
    done <<'MARKS'
3 \343\203\235\343\203\274\343\203\210.c ポート.c
7 \203\174\201\133\203\147.c ポート.c
9 \224\147\201\140\220\374.c 波〜線.c
11 \203\134\201\133\203\130\134\225\134\216\246.c ソース\表示.c
13 \040LEAD.TXT  LEAD.TXT
MARKS
    expected=${expected%?}
}

# The names that an editor reads a tag's bytes as, where the bytes and the
# name of the file that is there differ, a case a line, its fields split by
# '|': the bytes of the tag's name, as printf's escapes; the file that is
# there, or none; the manual's setting that reads every tag as cp932, or
# none; and the name that the tag is read as, whether or not a file has it.
# The cases: the cp932 bytes of ポート.c, whose file has the UTF-8 name; a
# UTF-8 name whose file is missing, which no other reading may replace
# (cp932 and Shift JIS read its bytes as other characters); with the
# setting, the cp932 reading of 波〜線.c, though its file is missing and the
# Shift JIS reading's is there; and a name that begins with a blank, whose
# file is missing, though the name without it is there, or is missing too.
# The tests read each case with reading_fields.
reading_cases() {
    printf '%s\n' \
        '\203\174\201\133\203\147.c|ポート.c||ポート.c' \
        '\343\203\235\343\203\274\343\203\210.c|||ポート.c' \
        '\224\147\201\140\220\374.c|波〜線.c|cp932|波～線.c' \
        '\040gone.c|gone.c|| gone.c' \
        '\040\040gone.c|||  gone.c'
}

# reading_fields CASE: $bytes, $there, $setting and $read_as, the fields of
# the reading case CASE, for the test that sources this file.
# shellcheck disable=SC2034
reading_fields() {
    bytes=${1%%|*}
    there=${1#*|}
    setting=${there#*|}
    read_as=${setting#*|}
    there=${there%%|*}
    setting=${setting%%|*}
}

# make_reading_case ZELPIN: a fresh directory below $scratch, made the
# current one, where the file $there, if any, holds the lines 1 to 100, and
# ZELPIN has written HERE.TAG to point at line 7 of the bytes $bytes.
make_reading_case() {
    cd "$(mktemp -d "$scratch/reading-XXXXXX")" || exit
    [ -z "$there" ] || seq 100 >"$there"
    # shellcheck disable=SC2059 # The bytes are printf's escapes.
    "$1" "$(printf "$bytes")" 7 HERE.TAG || fail "zelpin exited with status $?"
}
