#!/bin/sh
# SPDX-License-Identifier: MIT
# The manual page passes mandoc's and groff's checks without a message, and
# it fits in 78 columns, its examples too. Whether the pages that SEE ALSO
# names are installed on this machine is no matter of this page, so mandoc's
# messages about those alone are left out. EXIT STATUS lists the program's
# own statuses, those of the enum ExitStatus in its SOURCE. Its header and
# footer name the program, not "BSD". Exits 77, a skip, when mandoc or groff
# is missing.
#
#   man_test.sh PAGE SOURCE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
page=$1
source=$2

# Each a line, in order: the tags of EXIT STATUS's list, and the values of
# the program's enum.
listed=$(sed -n '/^\.Sh EXIT STATUS$/,/^\.Sh /s/^\.It \([^ ]*\)$/\1/p' "$page" | sort -n)
own=$(sed -n '/^enum ExitStatus\b/,/^};/s/^ *exit_[a-z_]* = \([0-9]*\),$/\1/p' "$source" | sort -n)
[ -n "$own" ] || fail "$source has no enum ExitStatus of exit_NAME = NUMBER,"
[ "$listed" = "$own" ] || fail "EXIT STATUS lists $(echo $listed), and the program's statuses are $(echo $own)"

require_tool mandoc mandoc
require_tool groff groff-base

# mandoc ends with status 1 for a missing cross-reference as for any other
# style message, so its messages, not its status, tell. Its style message on
# an .Os with an argument is for the pages of a BSD's base system, which
# their mandoc names; a page that ships with its program names the program.
out=$(mandoc -Tlint -Wall "$page" 2>&1) || true
out=$(printf '%s\n' "$out" | grep -v -e 'referenced manual not found: Xr ' -e 'mandoc\.db lacks .* entry' \
    -e 'STYLE: operating system explicitly specified: Os zelpin ' || true)
[ -z "$out" ] || fail "mandoc -Tlint: $out"
out=$(groff -mandoc -ww -z "$page" 2>&1) || fail "groff: $out"
[ -z "$out" ] || fail "groff: $out"
# Without the overstrikes that make bold and underline.
mandoc -Tascii "$page" 2>/dev/null | sed "s/.$(printf '\b')//g" >"$scratch/mandoc.txt"
wide=$(awk 'length > 78' "$scratch/mandoc.txt")
[ -z "$wide" ] || fail "lines wider than 78 columns:
$wide"
# A command or a key sequence that the page gives in its text, by .Ic or
# .Ql, shows whole on one line, as mandoc and as groff (which makes the zips'
# manuals) render it: cut at a line's end, it cannot be copied, and a reader
# takes its two halves for two things. A line of other macros is left out.
groff -mandoc -Tascii -P-cbou "$page" >"$scratch/groff.txt"
sed -n 's/^\.\(Ic\|Ql\) \(.*\)$/\2/p' "$page" |
    sed -e 's/\( [.,;:()]\)*$//' -e 's/\\[&%]//g' -e 's/\\~/ /g' -e 's/\\e/\\/g' |
    grep ' ' | grep -Ev '(^| )(Qq|Ns|Fl|Pa|Ar|Li|Sq|Dq|Pq|Xr|Ev|Va|Cm)( |$)' >"$scratch/phrases" || true
while IFS= read -r phrase; do
    for renderer in mandoc groff; do
        grep -qF -- "$phrase" "$scratch/$renderer.txt" || echo "$renderer cuts '$phrase' at a line's end"
    done
done <"$scratch/phrases" >"$scratch/cut"
[ ! -s "$scratch/cut" ] || fail "$(cat "$scratch/cut")"
# The header and the footer name the program and its version, not "BSD","""

# as mandoc and as man (groff, through man-db) show them.
expect_own_header_and_footer() (
    header=$(sed -n '/[^ ]/{p;q}' "$2")
    footer=$(sed -n '/[^ ]/h;${x;p}' "$2")
    case $header in *BSD* | '') fail "$1 shows the header: $header" ;; esac
    case $footer in *BSD*) fail "$1 shows the footer: $footer" ;; "zelpin "[0-9]*) ;; *) fail "$1 shows the footer: $footer" ;; esac
)
expect_own_header_and_footer mandoc "$scratch/mandoc.txt"
if command -v man >/dev/null; then
    MANPAGER=cat MANWIDTH=80 man -l "$page" 2>/dev/null | sed "s/.$(printf '\b')//g" >"$scratch/man.txt"
    expect_own_header_and_footer man "$scratch/man.txt"
else
    groff -mandoc -Tascii -P-cbou "$page" >"$scratch/groff.txt"
    expect_own_header_and_footer groff "$scratch/groff.txt"
fi
echo "the manual page is clean"
