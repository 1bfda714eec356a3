#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/platform-summary reads the logs that tools/run-tests keeps, laid out
# here as CTest and GoogleTest write them: a native workflow whose cases
# CTest runs one by one, a cross one that runs each library's table as one
# verbose GoogleTest program with a case failed, and DOS's one table; its
# line for each workflow, in the presets' order, counts what passed, was
# skipped and failed, gives the shipped program's size from the workflow's
# log or its last test step's, and the workflow's time.
#
#   platform_summary_test.sh SOURCE_DIR
. "$(dirname "$0")/lib.sh"
summary="$1/tools/platform-summary"
logs="$scratch/logs"
mkdir "$logs"
# A cross workflow: the first of the presets that has its platform's file.
cross=$(cd "$1" && for preset in $(cmake --list-presets=workflow | sed -n 's/^ *"\(.*\)".*/\1/p'); do
    if [ -f "cmake/linux/$preset.cmake" ]; then echo "$preset" && break; fi
done)
[ -n "$cross" ] || fail "no workflow preset has a file in cmake/linux/"

cat >"$logs/test.log" <<'LOG'
  1/6 Test   #1: system_libc:Cases/TagFileTest.Run/NoArguments ......................   Passed    0.01 sec
  2/6 Test   #2: system_libc:Cases/TagFileTest.Run/BackslashPathTagname .............***Skipped   0.00 sec
  3/6 Test   #3: musl:Cases/TagFileTest.Run/NoArguments .............................   Passed    0.01 sec
  4/6 Test   #4: musl:Cases/TagFileTest.Run/BackslashPathTagname ....................***Skipped   0.00 sec
  5/6 Test   #5: shipped_size .......................................................   Passed    0.04 sec
  6/6 Test   #6: layers:StreamCalls.UnbufferedWritesAtTheEndOfEveryCall ............   Passed    0.00 sec
real 61.50
user 200.10
sys 50.00
Start testing: Dec 20 19:00 UTC
----------------------------------------------------------
5/6 Testing: shipped_size
5/6 Test: shipped_size
Output:
----------------------------------------------------------
bin/zelpin is 37968 bytes stripped, at most 53248 (the release's limit: 53248)
<end of output>
LOG
cat >"$logs/$cross.log" <<'LOG'
2: bin/zelpin is 25520 bytes stripped, at most 53248 (the release's limit: 53248)
 1/4 Test  #2: shipped_size .............................................................   Passed    0.04 sec
 2/4 Test  #3: layers:StreamCalls.UnbufferedWritesAtTheEndOfEveryCall ...................   Passed    0.06 sec
67: [  PASSED  ] 49 tests.
67: [  SKIPPED ] 3 tests, listed below:
67: [  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname
67: [  FAILED  ] 1 test, listed below:
67: [  FAILED  ] Cases/TagFileTest.Run/Example
 3/4 Test #67: zelpin_test_system_libc ..................................................***Failed    5.00 sec
 4/4 Test  #4: debian_package ...........................................................***Skipped   1.00 sec
68: [  PASSED  ] 50 tests.
68: [  SKIPPED ] 3 tests, listed below:
1/1 Test #68: zelpin_test_musl .........................................................   Passed    4.02 sec
real 24.49
LOG
cat >"$logs/dos.log" <<'LOG'
5: [  PASSED  ] 1 test.
5: [  SKIPPED ] 16 tests, listed below:
1/1 Test #5: zelpin_test ..............................................................   Passed    1.00 sec
LOG
# Not a workflow's: run-tests' release tests.
echo 'real 300.00' >"$logs/reproducible_release_test.log"

"$summary" "$logs" >"$scratch/summary" || fail "platform-summary failed: $(cat "$scratch/summary")"
cat >"$scratch/expected" <<SUMMARY
== platforms: tests passed and skipped, the shipped program stripped, each workflow's time
test: 4 passed, 2 skipped; system_libc 1 passed, 1 skipped; musl 1 passed, 1 skipped; layers 1 passed, 0 skipped; shipped program 37968 bytes (bin/zelpin); 62 s
$cross: 3 passed, 1 skipped, 1 FAILED; layers 1 passed, 0 skipped; system_libc 49 passed, 3 skipped, 1 FAILED; musl 50 passed, 3 skipped; shipped program 25520 bytes (bin/zelpin); 24 s
dos: 1 passed, 0 skipped; table 1 passed, 16 skipped; shipped program not shipped; time not logged
SUMMARY
diff "$scratch/expected" "$scratch/summary" >&2 || fail "platform-summary's lines differ from the expected above"

rm "$logs"/*
echo 'real 1.00' >"$logs/reproducible_release_test.log"
! "$summary" "$logs" >/dev/null 2>"$scratch/error" || fail "platform-summary passed without a workflow's log"
grep -q 'no workflow.s log' "$scratch/error" || fail "platform-summary did not say that it found no log: $(cat "$scratch/error")"
echo "the platform summary counts each workflow's tests, and gives its program's size and its time"
