#!/bin/sh
# SPDX-License-Identifier: MIT
# What tools/release refuses before it starts: each case fails at once with
# status 2 and its one line, starts nothing and leaves TMPDIR as it was.
#   unknown_preset   --only=test,typo: it names typo
#   empty_only       --only= and --only=, name no preset, and would otherwise
#                    be a whole release
#   repeated_only    --only=test,test and --only=dos,test,dos: the platform
#                    would build twice at once, into one folder
#   uncommitted      a checkout whose tracked file is changed: the packages
#                    would be named by the change and built from the commit
#                    without it
#   unreleased       a whole release of a commit whose CHANGELOG.md begins
#                    with "## Unreleased": its packages would be named as the
#                    release before it, and hold more
#
#   release_refuses_test.sh SOURCE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
source=$1
require_tool git git

# refused CASE RELEASE MESSAGE OPTION...: RELEASE, given OPTIONs, refuses as
# above, saying MESSAGE, a pattern of grep's.
refused() {
    case=$1 release=$2 message=$3
    shift 3
    rm -rf "$scratch/tmp" && mkdir "$scratch/tmp"
    touch "$scratch/tmp/not-the-release's"
    status=0
    TMPDIR=$scratch/tmp "$release" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" -eq 2 ] || fail "$case: tools/release $* exited with status $status, not 2: $(cat "$scratch/err")"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q -e "$message" "$scratch/err" ||
        fail "$case: tools/release $* does not say, in one line, $message: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "$case: tools/release $* started something: $(cat "$scratch/out")"
    left=$(ls -A "$scratch/tmp")
    [ "$left" = "not-the-release's" ] || fail "$case: tools/release $* left TMPDIR holding: $left"
}

refused unknown_preset "$source/tools/release" "typo is none of the release's presets: .*windows dos" --only=test,typo
refused empty_only "$source/tools/release" "--only names none of the release's presets: .*windows dos" --only=
refused empty_only "$source/tools/release" "--only names none of the release's presets: .*windows dos" --only=,
refused repeated_only "$source/tools/release" "--only names test twice" --only=test,test
refused repeated_only "$source/tools/release" "--only names dos twice" --only=dos,test,dos

# A checkout of its own, which needs nothing but the release to refuse.
checkout=$scratch/checkout
mkdir -p "$checkout/tools"
cp "$source/tools/release" "$checkout/tools/"
cp -R "$source/CMakeLists.txt" "$source/cmake" "$checkout/"
printf '# Changes\n\n## Unreleased\n\n- More.\n\n## 1.0 (2026-12-20)\n\n- First release.\n' >"$checkout/CHANGELOG.md"
git -C "$checkout" init -q
git -C "$checkout" add .
git -C "$checkout" -c user.name=test -c user.email=test@example.org commit -q -m 'a commit'
refused unreleased "$checkout/tools/release" "CHANGELOG.md's newest section is Unreleased"
sed -i 's/^    VERSION .*/    VERSION 9.9/' "$checkout/CMakeLists.txt"
refused uncommitted "$checkout/tools/release" 'changes that are not committed'
echo "tools/release refuses an unknown preset, an --only that names none or one twice, a release of an Unreleased" \
    "CHANGELOG.md and uncommitted changes, at once"
