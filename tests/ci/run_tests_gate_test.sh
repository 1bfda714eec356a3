#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/run-tests, CI's gate, fails where any test fails or skips, and names
# it. It runs here on a scratch copy of what it reads, with a stand-in cmake
# on PATH whose workflows run the real ctest on stand-in tests that pass,
# fail or skip as each case says, by tests/lib/lib.sh's own fail, skip, left_out
# and finish, read by the real tools/platform-summary; and stand-ins of the
# release tests, alike, that it runs itself; the workflows' list comes from
# the real cmake --list-presets=workflow. Each case:
#   - all pass: the run passes, and it ran every workflow preset that has a
#     test step, the linux workflow for each platform's file in cmake/linux/
#     but this machine's own (which test runs), each workflow that a layer's
#     folder (dos/, windows/) is named for or that tools/release builds, and
#     every test script that no CMakeLists.txt runs (the release tests);
#   - each of those workflows failing, each release test failing, and a
#     workflow that passes and writes no JUnit XML, where an earlier run's
#     XML is left in its folder, in turn: the run fails and names it;
#   - a skip in each of the forms that reach the run: lib.sh's skip, a test
#     that left a part out (left_out, then finish), a test that exits 77
#     without a reason, a test that CTest disables, a "skipped: REASON" line
#     of a test that passed, each in a workflow, the first three in each
#     release test too: the run fails and names the test and its reason;
#   - XML cut off, as a full disk or a killed ctest leaves it, of a workflow
#     and of the release tests, and a tools/platform-summary that fails: the
#     run fails, naming each release test as unfinished and each summary;
#   - a case that the table says its platform cannot set up, skipped with
#     the table's reason in one workflow, as a test of its own or in a table
#     run as one program, and run in the others: the run passes, with no line
#     of tests/ci/allowed-skips for it; a case skipped without that reason
#     fails it, and so does that reason given by a test that is no case of
#     the table;
#   - that case skipped with the table's reason in every workflow, where a
#     platform's entry in the table was widened to cover all: the run fails
#     and names the case, which ran on no platform;
#   - a slow first workflow: the next ones' times are their own.
#
#   run_tests_gate_test.sh CMAKE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
real_cmake=$1
real_ctest=$(dirname "$real_cmake")/ctest
source=$(cd "$(dirname "$0")/../.." && pwd)

copy=$scratch/tree
mkdir -p "$copy/tools" "$copy/tests/ci" "$copy/tests/lib" "$copy/cmake"
cp "$source/tools/run-tests" "$source/tools/platform-summary" "$copy/tools/"
cp "$source/CMakePresets.json" "$copy/"
cp -R "$source/cmake/linux" "$copy/cmake/"
cp "$source/tests/ci/allowed-skips" "$copy/tests/ci/"
cp "$source/tests/lib/lib.sh" "$copy/tests/lib/"

# The release tests: every test script that no CMakeLists.txt names, each
# by its path in the tree.
lists=$(find "$source" -path "$source/build" -prune -o -name CMakeLists.txt -print)
release_tests=$(cd "$source" && find tests -name '*_test.sh' | LC_ALL=C sort | while read -r script; do
    printf '%s\n' "$lists" | xargs grep -qF "${script##*/}" || echo "$script"
done)
[ -n "$release_tests" ] || fail "no test script is left to tools/run-tests: every one is in a CMakeLists.txt"
for script in $release_tests; do
    mkdir -p "$copy/${script%/*}"
    cat >"$copy/$script" <<'EOF'
#!/bin/sh
# A stand-in of a release test, which passes, fails or skips as GATE_FAULT
# says, by lib.sh's own fail, skip, left_out and finish.
. "$(dirname "$0")/../lib/lib.sh"
name=$(basename "$0" .sh)
echo "$name" >>"$GATE_RAN"
case " $GATE_FAULT " in
*" fail:$name "*) fail "$name fails on purpose" ;;
*" skip:$name "*) skip "$name skips on purpose" ;;
*" left-out:$name "*) left_out "a part of $name is left out on purpose" ;;
*" silent-skip:$name "*) exit 77 ;;
esac
finish "$name passed"
EOF
done

# The stand-in cmake: the real one but for a workflow, whose test step is the
# real ctest on tests that the case gives, shell scripts that use the tree's
# lib.sh, writing its JUnit XML in build/NAME/junit/, NAME being the
# platform that ZELPIN_PLATFORM names for the linux preset.
mkdir "$scratch/bin"
cat >"$scratch/bin/cmake" <<'EOF'
#!/bin/sh
[ "$1" = --workflow ] || exec "$GATE_REAL_CMAKE" "$@"
[ "$2 $3" = "--fresh --preset" ] && [ $# -eq 4 ] || { echo "stand-in cmake: not a fresh workflow: $*" >&2 && exit 2; }
preset=$4
"$GATE_REAL_CMAKE" --list-presets=workflow | grep -qF "\"$preset\"" || { echo "stand-in cmake: no workflow $preset" >&2 && exit 2; }
name=$preset
if [ "$preset" = linux ]; then
    [ -f "cmake/linux/$ZELPIN_PLATFORM.cmake" ] || { echo "stand-in cmake: no platform '$ZELPIN_PLATFORM'" >&2 && exit 2; }
    name=$ZELPIN_PLATFORM
fi
echo "$name" >>"$GATE_RAN"
build=$PWD/build/$name
mkdir -p "$build"
: >"$build/CTestTestfile.cmake"
count=0
# add NAME SCRIPT [PROPERTY...]: a test of the step, SCRIPT after lib.sh.
add() {
    count=$((count + 1))
    printf '. "%s/tests/lib/lib.sh"\n%s\n' "$PWD" "$2" >"$build/test$count.sh"
    printf 'add_test("%s" sh "%s/test%s.sh")\n' "$1" "$build" "$count"
    printf 'set_tests_properties("%s" PROPERTIES SKIP_RETURN_CODE 77 %s)\n' "$1" "${3:-}"
} >>"$build/CTestTestfile.cmake"
add manual_page 'finish "the manual page is clean"'
# The table's one case: the native run (test) has it as a test of its own,
# as GoogleTest's discovery gives it; every other runs the table as one
# program. Each skips it with the table's reason where the case says so:
# table-skip:NAME in that workflow, table-skip:all in every one.
backslash=Cases/TagFileTest.Run/BackslashPathTagname
table_reason="the table says that this platform cannot set it up: only Windows and DOS read a backslash in a file name as a directory separator"
case " $GATE_FAULT " in
*" table-skip:$name "* | *" table-skip:all "*) table_skips=yes ;;
*) table_skips= ;;
esac
if [ "$name" = test ] && [ -n "$table_skips" ]; then
    add "system_libc:$backslash" "printf '%s\n' '$table_reason' '[  SKIPPED ] $backslash'" \
        'SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"'
elif [ "$name" = test ]; then
    add "system_libc:$backslash" "echo '[       OK ] $backslash (0 ms)'"
elif [ -n "$table_skips" ]; then
    add zelpin_test "printf '%s\n' '[ RUN      ] $backslash' '$table_reason' '[  SKIPPED ] $backslash (0 ms)' \
        '[  PASSED  ] 0 tests.' '[  SKIPPED ] 1 test, listed below:' '[  SKIPPED ] $backslash'"
else
    add zelpin_test "printf '%s\n' '[ RUN      ] $backslash' '[       OK ] $backslash (0 ms)' '[  PASSED  ] 1 test.'"
fi
case " $GATE_FAULT " in
*" fail:$name "*) add table 'fail "the table fails on purpose"' ;;
*" no-xml:$name "*) exit 0 ;;
*" skip:$name "*) add readme 'echo checking && skip "no vim on this machine"' ;;
*" silent-skip:$name "*) add emacs 'exit 77' ;;
*" left-out:$name "*) add windows_zip 'left_out "no emacs on this machine"; finish "the zip is right"' ;;
*" printed-skip:$name "*) add windows_zip 'echo "skipped: no emacs on this machine"; echo "the zip is right"' ;;
*" disabled:$name "*) add emacs 'finish "emacs passed"' 'DISABLED TRUE' ;;
*" case-skip:$name "*)
    add system_libc:Cases/TagFileTest.Run/BackslashPathTagname \
        'echo "[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname"' 'SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"' ;;
*" table-reason-elsewhere:$name "*) add readme 'echo "the table says that this platform cannot set it up: no vim"; exit 77' ;;
*" slow:$name "*) add table 'sleep 3' ;;
esac
GATE_RUN=$name ctest --test-dir "$build" --output-junit "$build/junit/$preset.xml"
EOF
# The stand-in ctest: the real one, whose JUnit XML is then cut off, as a full
# disk or a killed ctest leaves it, for the run (release: the release tests'
# run) that GATE_FAULT's unreadable:RUN names.
cat >"$scratch/bin/ctest" <<'EOF'
#!/bin/sh
status=0
"$GATE_REAL_CTEST" "$@" || status=$?
case " $GATE_FAULT " in *" unreadable:${GATE_RUN:-release} "*)
    while [ $# -gt 0 ]; do
        case $1 in
        --test-dir) folder=$2 ;;
        --output-junit) junit=$2 ;;
        esac
        shift
    done
    case $junit in /*) ;; *) junit=$folder/$junit ;; esac
    head -c 200 "$junit" >"$junit.cut" && mv "$junit.cut" "$junit"
    ;;
esac
exit "$status"
EOF
chmod +x "$scratch/bin/cmake" "$scratch/bin/ctest"
# An earlier run's passing XML, in each run's folder, which a run that
# writes none must not take for its own.
for name in test dos arm64; do
    mkdir -p "$copy/build/$name/junit"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<testsuite name="(empty)">' \
        '<testcase name="manual_page" classname="manual_page" time="0.1" status="run"><system-out>an earlier run</system-out></testcase>' \
        '</testsuite>' >"$copy/build/$name/junit/earlier.xml"
done

# start FAULT: tools/run-tests with FAULT (none: with no fault), in the
# background, on a copy of its own, eight at a time; its status, output and
# what it ran go to $scratch/runs/FAULT/.
started=0
start() {
    run=$scratch/runs/$1
    mkdir -p "$run"
    cp -R "$copy" "$run/tree"
    # A summary that fails, as on a fault of its own.
    [ "$1" != broken-summary ] || printf '#!/usr/bin/env python3\nraise RuntimeError("broken on purpose")\n' \
        >"$run/tree/tools/platform-summary"
    (
        status=0
        PATH="$scratch/bin:$PATH" GATE_REAL_CMAKE=$real_cmake GATE_REAL_CTEST=$real_ctest GATE_RAN=$run/ran GATE_FAULT=$1 \
            bash "$run/tree/tools/run-tests" >"$run/out" 2>&1 </dev/null || status=$?
        echo "$status" >"$run/status"
    ) &
    started=$((started + 1))
    [ $((started % 8)) -ne 0 ] || wait
}
# expect_failed FAULT LINE...: the run with FAULT fails and prints each LINE,
# checked once every run has ended (check_failed).
: >"$scratch/expected"
expect_failed() {
    fault=$1
    shift
    start "$fault"
    for line in "$@"; do
        [ -n "$line" ] || fail "with $fault, a line to expect is empty"
        printf '%s\t%s\n' "$fault" "$line" >>"$scratch/expected"
    done
}
check_failed() {
    wait
    while IFS="$(printf '\t')" read -r fault line; do
        out=$scratch/runs/$fault/out
        [ "$(cat "$scratch/runs/$fault/status")" -ne 0 ] || fail "with $fault, tools/run-tests passed:
$(tail -n 5 "$out")"
        grep -qxF -- "$line" "$out" || fail "with $fault, tools/run-tests does not say \"$line\":
$(grep '^== ' "$out" | tail -n 5)"
        ! grep -qx '== every test passed' "$out" || fail "with $fault, tools/run-tests says every test passed"
    done <"$scratch/expected"
}
# expect_passed FAULT: the run with FAULT passed, saying so at its end.
expect_passed() {
    wait
    out=$scratch/runs/$1/out
    status=$(cat "$scratch/runs/$1/status")
    [ "$status" -eq 0 ] || fail "with $1, tools/run-tests failed with status $status:
$(tail -n 20 "$out")"
    [ "$(tail -n 1 "$out")" = "== every test passed" ] || fail "with $1, tools/run-tests ends:
$(tail -n 3 "$out")"
}

# The workflows that must run: each with a test step, read from the presets
# by cmake, and those that the platforms, the layers and the release need.
cat >"$scratch/tested.cmake" <<'EOF'
file(READ ${PRESETS} presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name GET "${presets}" workflowPresets ${index} name)
    string(JSON steps LENGTH "${presets}" workflowPresets ${index} steps)
    math(EXPR last_step "${steps} - 1")
    foreach(step RANGE ${last_step})
        string(JSON type GET "${presets}" workflowPresets ${index} steps ${step} type)
        if(type STREQUAL test)
            file(APPEND ${OUTPUT} "${name}\n")
            break()
        endif()
    endforeach()
endforeach()
EOF
"$real_cmake" -DPRESETS="$source/CMakePresets.json" -DOUTPUT="$scratch/tested" -P "$scratch/tested.cmake" ||
    fail "cmake cannot read the workflow presets' steps"
workflows=$(cd "$source" && "$real_cmake" --list-presets=workflow | sed -n 's/^ *"\(.*\)".*/\1/p')
grep -qx test "$scratch/tested" || fail "the workflow test has no test step: $(cat "$scratch/tested")"
# What tools/release builds, as it says when asked for a preset it has not.
release=$("$source/tools/release" --only=none-such 2>&1 || true)
case $release in
*"is none of the release's presets: "*) release_presets=${release##*presets: } ;;
*) fail "tools/release --only=none-such does not list the release's presets: $release" ;;
esac
# The linux workflow runs for each platform's file but this machine's own.
needed=$(
    grep -vx linux "$scratch/tested"
    for file in "$source"/cmake/linux/*.cmake; do
        grep -qxF "set(ZELPIN_RELEASE_MACHINE $(uname -m))" "$file" || basename "$file" .cmake
    done
    for file in "$source"/*/*.cmake; do
        name=$(basename "$file" .cmake)
        [ "$(basename "$(dirname "$file")")" = "$name" ] && printf '%s\n' "$workflows" | grep -qxF "$name" && echo "$name"
    done
    printf '%s\n' $release_presets
)
needed=$(printf '%s\n' "$needed" | LC_ALL=C sort -u)
grep -qx linux "$scratch/tested" || fail "the workflow linux has no test step: $(cat "$scratch/tested")"
# failed_line NAME: what the run says where the workflow NAME fails.
failed_line() {
    if [ -f "$source/cmake/linux/$1.cmake" ]; then
        echo "== failed: env ZELPIN_PLATFORM=$1 cmake --workflow --fresh --preset linux${2:-}"
    else
        echo "== failed: cmake --workflow --fresh --preset $1${2:-}"
    fi
}

start none
expect_passed none
for name in $needed; do
    grep -qxF "$name" "$scratch/runs/none/ran" ||
        fail "tools/run-tests does not run the workflow $name, which the presets, a platform, a layer or tools/release need"
done
# test_name SCRIPT: the release test's name, which CTest and the stand-in give it.
test_name() {
    basename "$1" .sh
}
for script in $release_tests; do
    grep -qxF "$(test_name "$script")" "$scratch/runs/none/ran" ||
        fail "tools/run-tests does not run $script, which no CMakeLists.txt runs"
done

for name in $needed; do
    expect_failed "fail:$name" "$(failed_line "$name")"
done
expect_failed no-xml:dos "$(failed_line dos " (its test steps wrote no JUnit XML)")"
expect_failed no-xml:arm64 "$(failed_line arm64 " (its test steps wrote no JUnit XML)")"
for script in $release_tests; do
    expect_failed "fail:$(test_name "$script")" "== failed: $script"
done

not_named="== skipped, and tests/ci/allowed-skips does not name it:"
expect_failed skip:test "$not_named test readme: no vim on this machine"
expect_failed silent-skip:arm64 "$not_named arm64 emacs: CTest skipped it: SKIP_RETURN_CODE=77"
expect_failed left-out:windows "$not_named windows windows_zip: no emacs on this machine; every other check passed"
expect_failed printed-skip:dos "$not_named dos windows_zip: no emacs on this machine"
expect_failed disabled:sanitize "$not_named sanitize emacs: CTest skipped it: disabled"
for script in $release_tests; do
    test=$(test_name "$script")
    expect_failed "skip:$test" "$not_named release $test: $test skips on purpose"
    expect_failed "left-out:$test" "$not_named release $test: a part of $test is left out on purpose; every other check passed"
    expect_failed "silent-skip:$test" "$not_named release $test: CTest skipped it: SKIP_RETURN_CODE=77"
done
expect_failed case-skip:windows \
    "$not_named windows system_libc:Cases/TagFileTest.Run/BackslashPathTagname: CTest skipped it: SKIP_REGULAR_EXPRESSION_MATCHED"
expect_failed table-reason-elsewhere:sanitize "$not_named sanitize readme: CTest skipped it: SKIP_RETURN_CODE=77"
# XML that cannot be read, as a full disk or a killed ctest leaves it: the
# release tests are then unfinished, and the summary fails.
set --
for script in $release_tests; do
    set -- "$@" "== failed: $script"
done
expect_failed unreadable:release "$@" "== failed: tools/platform-summary --skips"
expect_failed unreadable:fuzz "== failed: tools/platform-summary --skips" \
    "== failed: tools/platform-summary --unrun" "== failed: tools/platform-summary"
expect_failed broken-summary "== failed: tools/platform-summary --unfinished" \
    "== failed: tools/platform-summary --skips" "== failed: tools/platform-summary --unrun" \
    "== failed: tools/platform-summary"
expect_failed table-skip:all "== failed: the case BackslashPathTagname ran on no platform"
start table-skip:test
start table-skip:dos
start slow:test
check_failed
expect_passed table-skip:test
expect_passed table-skip:dos
expect_passed slow:test
# Each run's time is its own: the runs after the slow one took less.
grep '^dos: ' "$scratch/runs/slow:test/out" | grep -q '; [0-2] s$' ||
    fail "the run after a slow one is given the slow one's time too: $(grep -E '^(test|dos): ' "$scratch/runs/slow:test/out")"

echo "tools/run-tests runs $(echo $needed | wc -w) workflows and $(echo $release_tests | wc -w) release tests," \
    "and fails on each one's failure and on every skip that tests/ci/allowed-skips does not name"
