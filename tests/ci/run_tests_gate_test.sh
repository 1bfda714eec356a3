#!/bin/sh
# SPDX-License-Identifier: MIT
# tools/run-tests, CI's gate, fails where any test fails or skips, and names
# it. It runs here on a scratch copy of what it reads, with a stand-in cmake
# on PATH whose workflows pass, fail or skip as each case says, writing each
# test step's JUnit XML as CTest does, and stand-ins of the release tests
# that it runs itself; the workflows' list comes from the real cmake
# --list-presets=workflow. Each case:
#   - all pass: the run passes, and it ran every workflow preset that has a
#     test step, the linux workflow for each platform's file in cmake/linux/
#     but this machine's own (which test runs), each workflow that a layer's
#     folder (dos/, windows/) is named for or that tools/release builds, and
#     every test script that no CMakeLists.txt runs (the release tests);
#   - each of those workflows failing, each release test failing, and a
#     workflow that passes and writes no JUnit XML, in turn: the run fails
#     and names it;
#   - a skip in each of the forms that reach the run: a test that CTest did
#     not run, with its "skipped: REASON" line and without one, a test that
#     ran and left a part out ("skipped: REASON" in its output), each in a
#     workflow and in a release test: the run fails and names the test;
#   - a case that the table says its platform cannot set up, skipped with
#     the table's reason: the run passes, with no line of tests/ci/allowed-skips
#     for it; a case skipped without that reason fails it, and so does that
#     reason given by a test that is no case of the table.
#
#   run_tests_gate_test.sh CMAKE
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
real_cmake=$1
source=$(cd "$(dirname "$0")/../.." && pwd)

copy=$scratch/tree
mkdir -p "$copy/tools" "$copy/tests/ci" "$copy/cmake"
cp "$source/tools/run-tests" "$source/tools/platform-summary" "$copy/tools/"
cp "$source/CMakePresets.json" "$copy/"
cp -R "$source/cmake/linux" "$copy/cmake/"
cp "$source/tests/ci/allowed-skips" "$copy/tests/ci/"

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
# A stand-in of a release test, which passes, fails or skips as GATE_FAULT says.
name=$(basename "$0" .sh)
echo "$name" >>"$GATE_RAN"
case " $GATE_FAULT " in
*" fail:$name "*) echo "FAIL: $name fails on purpose" >&2 && exit 1 ;;
*" skip:$name "*) echo "skipped: $name skips on purpose" && exit 77 ;;
*" printed-skip:$name "*) echo "skipped: a part of $name is left out on purpose" ;;
*" silent-skip:$name "*) exit 77 ;;
*" chroot-skip:$name "*)
    echo "skipped: user zelpin-builder cannot run a program here: both releases are made as root, without the user and group variation; every other check passed"
    exit 77
    ;;
esac
echo "$name passed"
EOF
done

# The stand-in cmake: the real one but for a workflow, which writes the
# JUnit XML of a test step as CTest does for the case, in build/NAME/junit/,
# NAME being the platform that ZELPIN_PLATFORM names for the linux preset.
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
mkdir -p "build/$name/junit"
# junit TESTCASE...: the step's XML, with the manual page's test passed first.
junit() {
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<testsuite name="(empty)">'
        echo '<testcase name="manual_page" classname="manual_page" time="0.1" status="run"><system-out>the manual page is clean</system-out></testcase>'
        printf '%s\n' "$@"
        echo '</testsuite>'
    } >"build/$name/junit/$preset.xml"
}
case " $GATE_FAULT " in
*" fail:$name "*)
    junit '<testcase name="table" classname="table" time="0.1" status="fail"><failure message=""/><system-out>FAIL</system-out></testcase>'
    exit 8
    ;;
*" no-xml:$name "*) exit 0 ;;
*" ctest-skip:$name "*)
    junit '<testcase name="readme" classname="readme" time="0.1" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out>checking
skipped: no vim on this machine; install Debian&apos;s vim</system-out></testcase>' ;;
*" silent-skip:$name "*)
    junit '<testcase name="emacs" classname="emacs" time="0.1" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out></system-out></testcase>' ;;
*" printed-skip:$name "*)
    junit '<testcase name="windows_zip" classname="windows_zip" time="0.1" status="run"><system-out>skipped: no emacs on this machine; install Debian&apos;s emacs-nox; every other check passed
the zip is right</system-out></testcase>' ;;
*" table-skip:$name "*)
    junit '<testcase name="system_libc:Cases/TagFileTest.Run/BackslashPathTagname" classname="system_libc:Cases/TagFileTest.Run/BackslashPathTagname" time="0" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>zelpin_test.cpp:111: Skipped
the table says that this platform cannot set it up: only Windows and DOS read a backslash in a file name as a directory separator
[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname</system-out></testcase>' ;;
*" case-skip:$name "*)
    junit '<testcase name="system_libc:Cases/TagFileTest.Run/BackslashPathTagname" classname="system_libc:Cases/TagFileTest.Run/BackslashPathTagname" time="0" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/><system-out>zelpin_test.cpp:111: Skipped
[  SKIPPED ] Cases/TagFileTest.Run/BackslashPathTagname</system-out></testcase>' ;;
*" table-reason-elsewhere:$name "*)
    junit '<testcase name="readme" classname="readme" time="0.1" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/><system-out>the table says that this platform cannot set it up: no vim</system-out></testcase>' ;;
*) junit ;;
esac
EOF
chmod +x "$scratch/bin/cmake"

# start FAULT: tools/run-tests with FAULT (none: with no fault), in the
# background, on a copy of its own, eight at a time; its status, output and
# what it ran go to $scratch/runs/FAULT/.
started=0
start() {
    run=$scratch/runs/$1
    mkdir -p "$run"
    cp -R "$copy" "$run/tree"
    (
        status=0
        PATH="$scratch/bin:$PATH" GATE_REAL_CMAKE=$real_cmake GATE_RAN=$run/ran GATE_FAULT=$1 \
            bash "$run/tree/tools/run-tests" >"$run/out" 2>&1 </dev/null || status=$?
        echo "$status" >"$run/status"
    ) &
    started=$((started + 1))
    [ $((started % 8)) -ne 0 ] || wait
}
# expect_failed FAULT LINE: the run with FAULT fails and prints LINE, checked
# once every run has ended (check_failed).
: >"$scratch/expected"
expect_failed() {
    [ -n "$2" ] || fail "with $1, the line to expect is empty"
    start "$1"
    printf '%s\t%s\n' "$1" "$2" >>"$scratch/expected"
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
expect_failed ctest-skip:test "$not_named test readme: no vim on this machine; install Debian's vim"
expect_failed silent-skip:arm64 "$not_named arm64 emacs: CTest skipped it: SKIP_RETURN_CODE=77"
expect_failed printed-skip:windows \
    "$not_named windows windows_zip: no emacs on this machine; install Debian's emacs-nox; every other check passed"
for script in $release_tests; do
    test=$(test_name "$script")
    expect_failed "skip:$test" "$not_named release $test: $test skips on purpose"
    expect_failed "printed-skip:$test" "$not_named release $test: a part of $test is left out on purpose"
    expect_failed "silent-skip:$test" "$not_named release $test: CTest skipped it: SKIP_RETURN_CODE=77"
done
expect_failed case-skip:test \
    "$not_named test system_libc:Cases/TagFileTest.Run/BackslashPathTagname: CTest skipped it: SKIP_REGULAR_EXPRESSION_MATCHED"
expect_failed table-reason-elsewhere:sanitize "$not_named sanitize readme: CTest skipped it: SKIP_RETURN_CODE=77"
# The one release skip that tests/ci/allowed-skips names, by its reason, in
# the test that it names alone.
chroot_reason="user zelpin-builder cannot run a program here: both releases are made as root, without the user and group variation; every other check passed"
expect_failed chroot-skip:release_stops_test "$not_named release release_stops_test: $chroot_reason"
start table-skip:test
start table-skip:dos
start chroot-skip:reproducible_release_test
check_failed
expect_passed table-skip:test
expect_passed table-skip:dos
expect_passed chroot-skip:reproducible_release_test

echo "tools/run-tests runs $(echo $needed | wc -w) workflows and $(echo $release_tests | wc -w) release tests," \
    "and fails on each one's failure and on every skip that tests/ci/allowed-skips does not name"
