#!/bin/sh
# SPDX-License-Identifier: MIT
# One version and one date: the project's VERSION, the newest release of
# CHANGELOG.md, "## VERSION (YYYY-MM-DD)", the built manual's .Dd and the
# Debian changelog that the build makes from CHANGELOG.md, as
# dpkg-parsechangelog reads it, all name the same release. Above that release
# CHANGELOG.md may hold one "## Unreleased" section, what the next version
# will hold, and nothing else. A changed CHANGELOG.md would otherwise ship its
# version in a package of another, and a changed date give a source tarball
# made outside git another SOURCE_DATE_EPOCH.
#
#   version_date_test.sh SOURCE BUILD VERSION PAGE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$1
build=$2
version=$3
page=$4
require_tool dpkg-parsechangelog dpkg-dev

headings=$(grep '^## ' "$source/CHANGELOG.md" || true)
heading=$(printf '%s\n' "$headings" | sed -n 1p)
[ "$heading" != '## Unreleased' ] || heading=$(printf '%s\n' "$headings" | sed -n 2p)
changelog_version=$(printf '%s\n' "$heading" | sed -n 's/^## \([^ ]*\) (\([0-9-]*\))$/\1/p')
changelog_date=$(printf '%s\n' "$heading" | sed -n 's/^## \([^ ]*\) (\([0-9-]*\))$/\2/p')
[ -n "$changelog_version" ] && [ -n "$changelog_date" ] ||
    fail "CHANGELOG.md's newest release is '$heading', not '## VERSION (YYYY-MM-DD)' below at most an '## Unreleased'"
dd=$(sed -n 's/^\.Dd //p' "$page")
manual_date=$(date -u -d "$dd" +%F) || fail "the manual's .Dd is '$dd', not a date"

gzip -dc "$build/changelog.gz" >"$scratch/changelog" || fail "the build made no $build/changelog.gz"
debian_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the Debian changelog"
debian_date=$(date -u -d "$(dpkg-parsechangelog -l "$scratch/changelog" -S Date)" +%F)

[ "$changelog_version" = "$version" ] || fail "CHANGELOG.md's newest entry is $changelog_version, and the project's VERSION $version"
[ "$debian_version" = "$version" ] || fail "the Debian changelog's version is $debian_version, and the project's VERSION $version"
[ "$manual_date" = "$changelog_date" ] || fail "the manual's .Dd is $manual_date, and CHANGELOG.md's $version is of $changelog_date"
[ "$debian_date" = "$changelog_date" ] || fail "the Debian changelog's date is $debian_date, and CHANGELOG.md's $version is of $changelog_date"
echo "version $version of $changelog_date, in CMakeLists.txt, CHANGELOG.md, the manual and the Debian changelog"
