# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# lintian's findings on a package, as the package test weighs them. lintian
# tells an ELF file's architecture by matching file(1)'s description of it
# against its own table of architectures, and where the package's
# architecture has no line there it tags every ELF file in it
# binary-from-other-architecture, whatever the file is (Debian 12's lintian
# lacks MIPS release 6, for one). The package test's own ELF check, against
# the architecture's own compiler, then tells alone whether the program is
# for the package's architecture; that one tag is let pass, and the test says
# so in a line. Every other finding still counts.

# The table of Debian 12's lintian: lines "architecture ~~regex", and comments.
# shellcheck disable=SC2034 # read by the tests that source this file
lintian_architectures=/usr/share/lintian/data/binaries/arch-regex

# lintian_knows_architecture TABLE ARCHITECTURE: TABLE has a line for
# ARCHITECTURE. A table that cannot be read knows every architecture, so
# that no finding is let pass on a guess.
lintian_knows_architecture() {
    [ -r "$1" ] || return 0
    sed -n 's/^\([^#[:space:]~][^[:space:]~]*\)[[:space:]]*~~.*/\1/p' "$1" | grep -qxF "$2"
}

# failing_findings TABLE ARCHITECTURE REPORT: the lines of lintian's REPORT
# on a package of ARCHITECTURE that fail it: every error, warning,
# information, pedantic and experimental finding (an overridden one, O:,
# does not), but binary-from-other-architecture where TABLE lacks
# ARCHITECTURE, which is said on standard error.
failing_findings() {
    findings=$(printf '%s\n' "$3" | grep -E '^[EWIPX]: ' || true)
    if ! lintian_knows_architecture "$1" "$2"; then
        echo "lintian's $1 has no $2, so its binary-from-other-architecture is no finding: the ELF check against $2's compiler has passed" >&2
        findings=$(printf '%s\n' "$findings" | grep -Ev '^[EWIPX]: [^ ]+: binary-from-other-architecture( |$)' || true)
    fi
    [ -z "$findings" ] || printf '%s\n' "$findings"
}
