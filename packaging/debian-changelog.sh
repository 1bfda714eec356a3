#!/bin/sh
# SPDX-License-Identifier: MIT
# Writes the Debian changelog that a native package ships, from CHANGELOG.md,
# by Debian's own dch, which writes its format: each release there,
# "## VERSION (YYYY-MM-DD)" and its "- " items, whose lines go on with two
# blanks, becomes an entry of that version, dated that day. An "## Unreleased"
# section names no version, and is left out.
#
#   debian-changelog.sh CHANGELOG.md 'Name <address>' OUTPUT
set -eu
changelog=$1
maintainer=$2
output=$3

# The maintainer as dch takes it, and no setting of the user's: --no-conf
# reads no ~/.devscripts, and the day is the release's, at midnight UTC.
DEBFULLNAME=${maintainer% <*}
DEBEMAIL=${maintainer##*<}
DEBEMAIL=${DEBEMAIL%>}
export DEBFULLNAME DEBEMAIL
export TZ=UTC
dch_on() {
    day=$1
    shift
    faketime -f "$day 00:00:00" dch --no-conf --vendor Debian --nomultimaint --changelog "$output" "$@" </dev/null
}

# Each item, "VERSION DAY TEXT" on a line of its own, its lines joined; the
# oldest release first, since dch adds each entry above the last.
awk '
    /^## / { release = ""; if (match($0, /^## [^ ]+ \([0-9-]+\)$/)) { split($0, word, /[ ()]+/); release = word[2] " " word[3]; releases++ } next }
    release == "" { next }
    /^- / { item[releases, ++items[releases]] = release " " substr($0, 3); next }
    /^  [^ ]/ && items[releases] { item[releases, items[releases]] = item[releases, items[releases]] " " substr($0, 3) }
    END { for (r = releases; r > 0; r--) for (i = 1; i <= items[r]; i++) print item[r, i] }
' "$changelog" >"$output.items"
[ -s "$output.items" ] || {
    echo "$0: $changelog holds no release heading \"## VERSION (YYYY-MM-DD)\" with \"- \" items" >&2
    exit 1
}

rm -f "$output"
entry=
while read -r version day text; do
    if [ ! -e "$output" ]; then
        dch_on "$day" --create --package zelpin --newversion "$version" --distribution unstable --urgency medium "$text"
    elif [ "$version" != "$entry" ]; then
        dch_on "$day" --newversion "$version" --distribution unstable --urgency medium "$text"
    else
        dch_on "$day" --append "$text"
    fi
    entry=$version
done <"$output.items"
rm "$output.items"
