#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian changelog that the package ships is CHANGELOG.md's releases, in
# the form that Debian's tools write, dch first among them, and that
# dpkg-parsechangelog alone would not hold it to: every line is an entry's
# heading "zelpin (VERSION) unstable; urgency=URGENCY", with one of Debian's
# urgencies (low, medium, high, emergency, critical), a change "  * TEXT",
# a line that goes on with four blanks, a blank line or the trailer
# " -- NAME <ADDRESS>  DATE". Each release of CHANGELOG.md, newest first and
# "## Unreleased" left out, is an entry of its version and day, and each of
# its items a change of the same words. A changelog written by a template
# would otherwise pass with Markdown's "  - " items, lines that go on with two
# blanks, or urgency=normal, which Debian does not have.
#
# The script that writes it, run again under TZ=Asia/Tokyo and with a
# ~/.devscripts that sets every dch setting that shows in its output, writes
# the same bytes: without its TZ=UTC each day would be dated at Tokyo's
# midnight, the day before in UTC, "+0900"; without dch's --no-conf, the
# maintainer's own settings would change what the package holds.
#
#   debian_changelog_test.sh CHANGELOG.md CHANGELOG.GZ DEBIAN-CHANGELOG.SH
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
changelog=$1
script=$3
gzip -dc "$2" >"$scratch/debian" || fail "no Debian changelog $2"

awk '
    /^zelpin \([^ ()]+\) unstable; urgency=(low|medium|high|emergency|critical)$/ { change = 0; next }
    /^$/ { change = 0; next }
    /^  \* [^ ]/ { change = 1; next }
    /^    [^ ]/ && change { next }
    /^ -- [^ <][^<]* <[^ <>]+@[^ <>]+>  [A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [-+][0-9][0-9][0-9][0-9]$/ { change = 0; next }
    { printf "line %d is none that Debian writes: \"%s\"\n", NR, $0; bad = 1 }
    END { exit bad }
' "$scratch/debian" >"$scratch/bad" || fail "the Debian changelog $2:
$(cat "$scratch/bad")"

# What each holds, a line a change, "VERSION DAY WORDS", its words without
# their blanks, since dch wraps the lines where it likes.
awk '
    /^zelpin / { version = substr($2, 2, length($2) - 2); n = 0; next }
    /^  \* / { text[++n] = substr($0, 5); next }
    /^    / { text[n] = text[n] substr($0, 5); next }
    /^ -- / {
        sub(/.*>  /, ""); command = "date -u -d \"" $0 "\" +%F"; command | getline day; close(command)
        for (i = 1; i <= n; i++) { gsub(/[ ]/, "", text[i]); print version, day, text[i] }
    }
' "$scratch/debian" >"$scratch/debian-changes"
awk '
    /^## / { release = ""; if ($0 ~ /^## [^ ]+ \([0-9-]+\)$/) { release = $2 " " substr($3, 2, length($3) - 2) } next }
    release == "" { next }
    /^- / { flush(); words = release " " substr($0, 3); next }
    /^  [^ ]/ && words != "" { words = words substr($0, 3); next }
    { flush() }
    function flush() { if (words != "") { split(words, part, " "); w = words; sub(/^[^ ]+ [^ ]+ /, "", w); gsub(/[ ]/, "", w); print part[1], part[2], w } words = "" }
    END { flush() }
' "$changelog" >"$scratch/changes"
[ -s "$scratch/changes" ] || fail "$changelog holds no release with items"
diff "$scratch/changes" "$scratch/debian-changes" >"$scratch/diff" || fail "the Debian changelog does not hold CHANGELOG.md's releases (<) as they are (>):
$(cat "$scratch/diff")"

# The maintainer that the build gave, from the newest entry's trailer.
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p;T;q' "$scratch/debian")
mkdir "$scratch/home"
cat >"$scratch/home/.devscripts" <<'EOF'
DEBCHANGE_TZ=Asia/Tokyo
DEBCHANGE_VENDOR=Ubuntu
DEBCHANGE_MULTIMAINT=yes
DEBCHANGE_MULTIMAINT_MERGE=yes
DEBCHANGE_MAINTTRAILER=yes
DEBCHANGE_RELEASE_HEURISTIC=changelog
DEBFULLNAME='Someone Else'
DEBEMAIL=someone@example.net
EOF
(cd "$scratch" && HOME=$scratch/home TZ=Asia/Tokyo DEBFULLNAME='Someone Else' DEBEMAIL=someone@example.net \
    sh "$script" "$changelog" "$maintainer" "$scratch/again") || fail "$script failed under TZ=Asia/Tokyo"
diff "$scratch/debian" "$scratch/again" >"$scratch/diff" || fail "$script writes another changelog (>) under TZ=Asia/Tokyo and a ~/.devscripts of other settings than the build's (<):
$(cat "$scratch/diff")"
echo "the Debian changelog holds CHANGELOG.md's $(wc -l <"$scratch/changes") changes, each as Debian's tools write it," \
    "and the same under another time zone and another maintainer's settings"
