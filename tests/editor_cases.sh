# SPDX-License-Identifier: MIT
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
case_fields() {
    line=${1%% *}
    name=${1#* }
}

# make_case ZELPIN LINE NAME: a fresh directory below $scratch, made the
# current one, where the file NAME holds the lines 1 to 100, each its own
# number, and ZELPIN has written HERE.TAG to point at its line LINE.
make_case() {
    cd "$(mktemp -d "$scratch/case-XXXXXX")"
    mkdir -p "$(dirname "$3")"
    seq 100 >"$3"
    "$1" "$3" "$2" HERE.TAG || fail "zelpin exited with status $?"
}
