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
# And how tools/install-dependencies installs, with stand-ins of apt-get,
# dpkg and the locale tools: it reads the package lists afresh before an
# install (old lists name versions that the mirror no longer has), installs
# without Recommends (which would hide a package that the list leaves out),
# and makes each locale again that has the wrong character set; --host=ARCH
# gives ARCH's list, not the machine's. And require_locale fails a test where
# its locale has the wrong character set.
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

# Each host's list is its own: it names no package of its own architecture
# (its compiler is the host's g++, its musl-dev the host's), and it differs
# from every other host's.
hosts=$(find "$source/cmake/linux" -name '*.cmake' | sed 's|.*/||; s/\.cmake$//')
for host in $hosts; do
    "$source/tools/install-dependencies" --list --host="$host" test >"$scratch/host-$host" ||
        fail "tools/install-dependencies --list --host=$host test failed"
    ! grep -x ".*:$host" "$scratch/host-$host" || fail "for a host of $host, the list names a package of $host"
done
for host in $hosts; do
    for other in $hosts; do
        [ "$host" = "$other" ] || ! cmp -s "$scratch/host-$host" "$scratch/host-$other" ||
            fail "tools/install-dependencies gives a host of $host the list of $other: --host is not read"
    done
done

# The stand-ins: nothing is installed, every locale reads as ISO-8859-1,
# and what apt-get, dpkg --add-architecture and localedef are asked goes to
# $scratch/asked.
stubs=$scratch/stubs
mkdir "$stubs"
for tool in apt-get localedef; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/asked"\n' "$tool" "$scratch" >"$stubs/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-query"
cat >"$stubs/dpkg" <<EOF
#!/bin/sh
case \$1 in
--print-architecture) echo amd64 ;;
--print-foreign-architectures) ;;
*) echo "dpkg \$*" >>"$scratch/asked" ;;
esac
EOF
cat >"$stubs/locale" <<'EOF'
#!/bin/sh
case $1 in
-a) echo C; echo et_EE.utf8 ;;
charmap) echo "${STUB_CHARMAP:-ISO-8859-1}" ;;
esac
EOF
chmod +x "$stubs"/*
PATH="$stubs:$PATH" "$source/tools/install-dependencies" test >"$scratch/install.log" 2>&1 </dev/null ||
    fail "tools/install-dependencies test failed with the stand-ins: $(cat "$scratch/install.log")"
[ "$(grep -c '^apt-get ' "$scratch/asked")" -eq 2 ] && [ "$(grep '^apt-get ' "$scratch/asked" | head -n 1)" = "apt-get update" ] ||
    fail "tools/install-dependencies does not read the package lists before it installs; it asked:
$(cat "$scratch/asked")"
printf '%s\n' "$packages" | LC_ALL=C sort >"$scratch/listed"
grep '^apt-get install ' "$scratch/asked" >"$scratch/install" || fail "tools/install-dependencies installs nothing where nothing is installed"
read -r _ _ options <"$scratch/install"
case "$options " in
"-y --no-install-recommends "*) ;;
*) fail "tools/install-dependencies installs with Recommends: apt-get install $options" ;;
esac
# shellcheck disable=SC2086 # the packages, a word each
printf '%s\n' ${options#-y --no-install-recommends } | LC_ALL=C sort | cmp -s - "$scratch/listed" ||
    fail "tools/install-dependencies installs other packages than its list: $options"
for locale in $locales; do
    grep -qxF "localedef -i ${locale%.*} -f UTF-8 $locale" "$scratch/asked" ||
        fail "tools/install-dependencies does not make $locale again, which reads as ISO-8859-1; it asked:
$(grep '^localedef' "$scratch/asked")"
done

# require_locale, by each answer of locale: the locale, its character set
# (STUB_CHARMAP), and the status that the test ends with.
cat >"$scratch/requires.sh" <<EOF
. "$source/tests/lib/lib.sh"
require_locale "\$1"
echo "\$1 is there"
EOF
while read -r locale charmap expected; do
    status=0
    PATH="$stubs:$PATH" STUB_CHARMAP=$charmap sh "$scratch/requires.sh" "$locale" >"$scratch/requires.log" 2>&1 || status=$?
    [ "$status" -eq "$expected" ] || fail "require_locale $locale, where it reads as $charmap, ends with status $status, not $expected:
$(cat "$scratch/requires.log")"
done <<'EOF'
et_EE.UTF-8 UTF-8 0
et_EE.UTF-8 ISO-8859-1 1
et_EE.UTF-8 ANSI_X3.4-1968 1
ja_JP.UTF-8 UTF-8 77
EOF
echo "tools/install-dependencies reads the lists afresh, installs its list alone, makes each UTF-8 locale again" \
    "that has another character set, and gives each host its own list; require_locale fails a wrong one"
