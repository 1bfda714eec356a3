#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the RPM changelog, the text that follows %changelog in the package's
# spec file, from CHANGELOG.md: each release there, "## VERSION (YYYY-MM-DD)"
# and its "- " items, whose lines go on with two blanks, becomes an entry
# "* Sun Dec 20 2026 Name <address> - VERSION-RELEASE" with those items as
# they are written, the newest first, as in CHANGELOG.md. An "## Unreleased"
# section names no version, and is left out.
#
#   rpm-changelog.sh CHANGELOG.md 'Name <address>' RELEASE OUTPUT
set -eu
changelog=$1
maintainer=$2
release=$3
output=$4

# rpmbuild takes the day in English with its weekday, which it checks.
awk -v maintainer="$maintainer" -v release="$release" '
    /^## / {
        entry = match($0, /^## [^ ]+ \([0-9]+-[0-9]+-[0-9]+\)$/)
        if (!entry) next
        split($0, word, /[ ()]+/)
        command = "LC_ALL=C date -u -d " word[3] " \"+%a %b %d %Y\""
        day = ""
        command | getline day
        close(command)
        if (day == "") { print "no day in " $0 > "/dev/stderr"; exit 1 }
        if (entries++) print ""
        print "* " day " " maintainer " - " word[2] "-" release
        next
    }
    # rpmbuild expands a % in the changelog as a macro: %% is one %.
    entry && /^(- |  [^ ])/ { gsub(/%/, "%%"); print }
    END { if (!entries) exit 1 }
' "$changelog" >"$output" || {
    echo "$0: $changelog holds no release heading \"## VERSION (YYYY-MM-DD)\" with \"- \" items" >&2
    exit 1
}
