#!/bin/sh
# SPDX-License-Identifier: MIT
# The package test's weighing of lintian's findings (lintian_findings.sh),
# on a table of architectures laid out as lintian's own, and Debian 12's
# lintian's table itself: binary-from-other-architecture is let pass, and
# said so, only where the table lacks the package's architecture; every
# other finding fails the package on every architecture.
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=lintian_findings.sh
. "$(dirname "$0")/lintian_findings.sh"

table="$scratch/arch-regex"
cat >"$table" <<'TABLE'
# Manually maintained table of architectures and their "file(1)" signature.
32            ~~^ELF 32-bit
mipsel        ~~^ELF 32-bit LSB .* MIPS
#mipsn32      ~~^ELF 32-bit LSB .* MIPS.* N32
kfreebsd-amd64~~^ELF 64-bit LSB .* x86-64, .* (?:GNU/kFreeBSD|(?!GNU)).*$
TABLE
other='E: zelpin: binary-from-other-architecture [usr/bin/zelpin]'
warning='W: zelpin: manpage-has-errors-from-man [usr/share/man/man1/zelpin.1.gz]'
overridden='O: zelpin: statically-linked-binary [usr/bin/zelpin]'
pedantic='P: zelpin: no-homepage-field'
information='I: zelpin: hardening-no-fortify-functions [usr/bin/zelpin]'
newline='
'

# check NAME TABLE ARCHITECTURE REPORT FAILING NOTE: of REPORT, exactly the
# lines FAILING fail, and the note is said (yes) or not (no).
check() {
    failing=$(failing_findings "$2" "$3" "$4" 2>"$scratch/note")
    [ "$failing" = "$5" ] || fail "$1: the failing findings are \"$failing\", not \"$5\""
    if [ "$6" = yes ]; then
        grep -q "has no $3, so its binary-from-other-architecture is no finding" "$scratch/note" ||
            fail "$1: no note that lintian does not know $3: \"$(cat "$scratch/note")\""
        [ "$(wc -l <"$scratch/note")" -eq 1 ] || fail "$1: the note is not one line: \"$(cat "$scratch/note")\""
    else
        [ ! -s "$scratch/note" ] || fail "$1: a note where lintian knows $3: \"$(cat "$scratch/note")\""
    fi
}

check 'known, clean' "$table" mipsel "$overridden" '' no
check 'known, from another architecture' "$table" mipsel "$other" "$other" no
# Lintian's informational and pedantic findings fail the package too, not
# only its errors and warnings.
check 'known, informational and pedantic' "$table" mipsel \
    "$information$newline$pedantic$newline$overridden" "$information$newline$pedantic" no
check 'known with no blank before ~~' "$table" kfreebsd-amd64 "$other" "$other" no
check 'unknown, from another architecture' "$table" mipsr6el "$other$newline$overridden" '' yes
check 'unknown, and a warning' "$table" mipsr6el "$other$newline$warning" "$warning" yes
check 'unknown, the tag as an overridden one' "$table" mipsr6el \
    "O: zelpin: binary-from-other-architecture [usr/bin/zelpin]" '' yes
check 'a commented-out line is no architecture' "$table" mipsn32 "$other" '' yes
check 'a tag that only begins so' "$table" mipsr6el \
    "E: zelpin: binary-from-other-architecture-x [usr/bin/zelpin]" \
    "E: zelpin: binary-from-other-architecture-x [usr/bin/zelpin]" yes
check 'no table to read' "$scratch/missing" mipsr6el "$other" "$other" no

# Debian 12's lintian's own table: it knows mipsel and not MIPS release 6.
if [ -r "$lintian_architectures" ]; then
    check "lintian's own, mipsel" "$lintian_architectures" mipsel "$other" "$other" no
    check "lintian's own, mipsr6el" "$lintian_architectures" mipsr6el "$other" '' yes
else
    left_out "no $lintian_architectures on this machine; install Debian's lintian"
fi
finish "lintian's findings are weighed by its own table of architectures"
