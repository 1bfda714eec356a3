#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/platform-summary reads the JUnit XML that each run's test steps
# wrote, laid out here as CTest writes it: a native run whose cases CTest
# runs one by one, a cross one of two steps that runs each library's table
# as one GoogleTest program with a case failed, one whose table crashed,
# and DOS's one table; its line
# for each run, in the order given, counts what passed, was skipped and
# failed, gives the shipped program's size from its test's output and the
# run's time; it lists each skip with its reason, a part left out by a test
# that passed too, but not a case that the table says its platform cannot
# set up, which zelpin_test skips with the table's reason; it lists each
# case of the table that every run skipped, and no other; and it fails
# where no run left its XML.
#
#   platform_summary_test.sh SOURCE_DIR
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
summary="$1/tools/platform-summary"
logs="$scratch/logs"
mkdir -p "$logs/test" "$logs/arm64" "$logs/dos" "$logs/windows"

# testcase NAME STATUS OUTPUT: one test, as CTest writes it; a test that
# did not run has CTest's reason.
testcase() {
    printf '<testcase name="%s" classname="%s" time="0.01" status="%s">' "$1" "$1" "$2"
    case $2 in
    notrun) printf '<skipped message="SKIP_RETURN_CODE=77"/>' ;;
    fail) printf '<failure message=""/>' ;;
    esac
    printf '<system-out>%s</system-out></testcase>\n' "$3"
}
# step FILE TESTCASE...: a test step's XML.
step() {
    file=$1
    shift
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)">\n%s\n</testsuite>\n' "$*" >"$file"
}
step "$logs/test/test.xml" \
    "$(testcase system_libc:Cases/TagFileTest.Run/NoArguments run '')" \
    "$(testcase system_libc:Cases/TagFileTest.Run/BackslashPathTagname notrun 'zelpin_test.cpp:111: Skipped
the table says that this platform cannot set it up: a backslash
[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname')" \
    "$(testcase musl:Cases/TagFileTest.Run/NoArguments run '')" \
    "$(testcase musl:Cases/TagFileTest.Run/BackslashPathTagname notrun '')" \
    "$(testcase shipped_size run 'bin/zelpin is 37968 bytes stripped, at most 53248 (the release&apos;s limit: 53248)')" \
    "$(testcase layers:StreamCalls.UnbufferedWrites run '')" \
    "$(testcase emacs run 'skipped: no emacs on this machine; every other check passed
the editors jump')"
echo 62 >"$logs/test/seconds"
step "$logs/arm64/linux.xml" \
    "$(testcase shipped_size run 'bin/zelpin is 25520 bytes stripped, at most 53248')" \
    "$(testcase layers:StreamCalls.UnbufferedWrites run '')" \
    "$(testcase zelpin_test_system_libc fail '[ RUN      ] Cases/TagFileTest.Run/BackslashPathTagname
the table says that this platform cannot set it up: a backslash
[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname (0 ms)
[ RUN      ] Cases/TagFileTest.Run/Example
[  FAILED  ] Cases/TagFileTest.Run/Example (4 ms)
[  PASSED  ] 49 tests.
[  SKIPPED ] 3 tests, listed below:
[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Cases/TagFileTest.Run/Example')" \
    "$(testcase debian_package notrun 'skipped: no lintian on this machine')" \
    "$(testcase zelpin_test_musl run '[  PASSED  ] 50 tests.
[  SKIPPED ] 3 tests, listed below:')"
step "$logs/arm64/linux-musl.xml" "$(testcase musl_static run 'the program is static')"
echo 24 >"$logs/arm64/seconds"
step "$logs/dos/dos.xml" "$(testcase zelpin_test run '[ RUN      ] Cases/TagFileTest.Run/BackslashPathTagname
[       OK ] Cases/TagFileTest.Run/BackslashPathTagname (120 ms)
[  PASSED  ] 1 test.
[  SKIPPED ] 16 tests, listed below:')"
# A table that crashed before GoogleTest's summary is one failure.
mkdir "$logs/i386"
step "$logs/i386/linux.xml" "$(testcase zelpin_test_musl fail '[ RUN      ] Cases/TagFileTest.Run/NoArguments')"
echo 9 >"$logs/i386/seconds"
# windows failed before its tests: no XML, no line.

"$summary" "$logs" test arm64 i386 windows dos >"$scratch/summary" || fail "platform-summary failed: $(cat "$scratch/summary")"
cat >"$scratch/expected" <<SUMMARY
== platforms: tests passed and skipped, the shipped program stripped, each run's time
test: 5 passed, 2 skipped; system_libc 1 passed, 1 skipped; musl 1 passed, 1 skipped; layers 1 passed, 0 skipped; shipped program 37968 bytes (bin/zelpin); 62 s
arm64: 4 passed, 1 skipped, 1 FAILED; layers 1 passed, 0 skipped; system_libc 49 passed, 3 skipped, 1 FAILED; musl 50 passed, 3 skipped; shipped program 25520 bytes (bin/zelpin); 24 s
i386: 0 passed, 0 skipped, 1 FAILED; musl 0 passed, 0 skipped, 1 FAILED; shipped program not shipped; 9 s
dos: 1 passed, 0 skipped; table 1 passed, 16 skipped; shipped program not shipped; time not logged
SUMMARY
diff "$scratch/expected" "$scratch/summary" >&2 || fail "platform-summary's lines differ from the expected above"

"$summary" --skips "$logs" test arm64 windows dos >"$scratch/skips" || fail "platform-summary --skips failed"
cat >"$scratch/expected" <<'SKIPS'
test musl:Cases/TagFileTest.Run/BackslashPathTagname: CTest skipped it: SKIP_RETURN_CODE=77
test emacs: no emacs on this machine; every other check passed
arm64 debian_package: no lintian on this machine
SKIPS
diff "$scratch/expected" "$scratch/skips" >&2 || fail "platform-summary's skips differ from the expected above"

# A case that each run skipped, by its own test or in a table run as one
# program, ran nowhere; one that a program failed ran.
"$summary" --unrun "$logs" test arm64 windows >"$scratch/unrun" || fail "platform-summary --unrun failed"
echo BackslashPathTagname | diff - "$scratch/unrun" >&2 ||
    fail "platform-summary --unrun does not give just the case that every run skipped"
# A case that one run's program ran to its end ran, though others skip it.
"$summary" --unrun "$logs" test arm64 dos >"$scratch/unrun" || fail "platform-summary --unrun failed"
[ ! -s "$scratch/unrun" ] || fail "platform-summary --unrun names a case that DOS ran: $(cat "$scratch/unrun")"

! "$summary" "$logs" windows >/dev/null 2>"$scratch/error" || fail "platform-summary passed without a run's XML"
grep -q "no run's JUnit XML" "$scratch/error" || fail "platform-summary did not say that it found no XML: $(cat "$scratch/error")"
echo "the platform summary counts each run's tests, gives its program's size and its time, and lists its skips and the cases that no run ran"
