#!/bin/sh
# SPDX-License-Identifier: MIT
# Every tool and locale that a test requires is one that
# tools/install-dependencies test installs, so that on the test machine no
# test skips for the want of it: read from the tests' sources, so that a
# package dropped from that list fails here on any machine, with everything
# installed or not. A test requires
#   - a tool by require_tool or have_tool COMMAND PACKAGE (tests/lib/lib.sh),
#     PACKAGE written out (COMMAND may be a toolchain's, as its nm);
#   - a package where its skip says "install Debian's PACKAGE";
#   - a locale by require_locale LOCALE, or where it names one
#     (ja_JP.UTF-8), as the Windows tests' locales.
# And every skip of a script takes lib.sh's skip, the one form that
# tools/run-tests reads: no other exit 77, no other "skipped:" line.
#
# And every program that a script runs, and every package name that the
# list gives on each host that a porter may use, by packages_used.py.
#
#   dependencies_test.sh PYTHON3
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
python3=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
packages=$("$source/tools/install-dependencies" --list test) || fail "tools/install-dependencies --list test failed"
locales=$("$source/tools/install-dependencies" --list-locales test) ||
    fail "tools/install-dependencies --list-locales test failed"
cd "$source/tests"
scripts=$(find . -name '*.sh' ! -name lib.sh ! -name dependencies_test.sh | sed 's|^\./||' | LC_ALL=C sort)

# code FILE...: their lines, "FILE:LINE:TEXT", but comments.
code() {
    grep -nH '' "$@" | grep -vE '^[^:]*:[0-9]+:[[:space:]]*#'
}
# The calls, each "FILE:LINE:CALL"; the definitions in lib.sh are not calls.
calls=$(code $scripts | sed -nE 's/^([^:]*:[0-9]+:).*\b((require_tool|have_tool) +[^ ;|&)]+ +[^ ;|&)]+).*/\1\2/p')
[ -n "$calls" ] || fail "no test calls require_tool or have_tool"
printf '%s\n' "$calls" >"$scratch/calls"
while IFS=: read -r file line call; do
    set -- $call
    case $3 in *[!a-z0-9.+-]*) fail "$file:$line: $call: the package is not written out" ;; esac
    printf '%s\n' "$packages" | grep -qxF "$3" ||
        fail "$file:$line: $call: $3 is not one that tools/install-dependencies test installs"
done <"$scratch/calls"

code $scripts | sed -nE "s/^([^:]*:[0-9]+:).*(install Debian's [a-z0-9][a-z0-9.+-]*[a-z0-9+]).*/\1\2/p" >"$scratch/named"
while IFS=: read -r file line named; do
    package=${named#install Debian\'s }
    printf '%s\n' "$packages" | grep -qxF "$package" ||
        fail "$file:$line: the skip names $package, which tools/install-dependencies test does not install"
done <"$scratch/named"

# Every locale that the tests name, in a script or a CMakeLists.txt.
grep -rnHoE --include='*.sh' --include=CMakeLists.txt '\b[a-z]{2,3}_[A-Z]{2}\.UTF-8\b' . >"$scratch/locales" ||
    fail "no test names a locale"
sed -i "s|^\./||" "$scratch/locales"
while IFS=: read -r file line locale; do
    printf '%s\n' "$locales" | grep -qxF "$locale" ||
        fail "$file:$line: $locale is not a locale that tools/install-dependencies test makes"
done <"$scratch/locales"

# One form of skip; run_tests_gate_test.sh's stand-ins skip on purpose.
! code $scripts | grep -v '^ci/run_tests_gate_test\.sh:' | grep -E 'exit 77|echo "?skipped' || fail "a script above skips without lib.sh's skip"
# distinct FILE: how many distinct requirements, the third field, FILE holds.
distinct() {
    cut -d: -f3- "$1" | sort -u | wc -l
}
echo "$(distinct "$scratch/calls") tools, $(distinct "$scratch/named") skips' packages and $(distinct "$scratch/locales") locales" \
    "that the tests require are all in tools/install-dependencies test"
"$python3" "$source/tests/ci/packages_used.py" scripts "$source" || fail "a script runs a program that no listed package has"
"$python3" "$source/tests/ci/packages_used.py" hosts "$source" || fail "the list names a package that Debian does not have"
