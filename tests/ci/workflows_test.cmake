# SPDX-License-Identifier: MIT
# Each workflow runs what it claims, read from the tests that CTest lists
# for it (ctest --show-only=json-v1) through its test presets' filters, on a
# build of its configure preset: the native test build itself, and each
# other workflow's configured afresh below SCRATCH (configuring lists every
# test but those that gtest_discover_tests finds on building, whose calls
# give their own TIMEOUT; the native build shows those). It checks that
#   - every test of every workflow has a TIMEOUT of at most 600 s;
#   - every workflow runs each test of the case table that its build has
#     (the host's zelpin_test with --program=), and every Linux platform
#     with a musl runs it against both programs, zelpin and
#     zelpin_system_libc;
#   - every test step runs a test, no test runs in two test steps of one
#     workflow, and every Linux
#     platform with a musl runs musl's own tests (named musl_) in a step of
#     their own;
#   - sanitize runs every system-libc test of the native build, and the
#     canary that only a sanitized build has;
#   - Windows runs the table in its three code pages, 932, 1252 and 65001;
#   - i386 runs the table on this machine's kernel, with no launcher: the
#     one platform where a missing large-file setting shows;
#   - the test build refuses tests/ci/tidy_canary.cpp, whose one finding of
#     clang-tidy's a build that checks the program with it stops at;
#   - the test workflow runs the benchmark's checks, which only a native
#     build has;
#   - every build refuses to compile tests/ci/warning_canary.cpp, whose one
#     warning a build that takes warnings for errors stops at;
#   - every build compiles the program optimised, by its compile commands:
#     an unoptimised program would pass every test and ship;
#   - every Linux build links the system C library's program statically by
#     default (ZELPIN_STATIC);
#   - each configure preset, and the linux preset for each platform, builds
#     into a folder of its own, where the presets leave -B to them: two
#     builds in one folder, as tools/release makes them side by side, would
#     overwrite each other.
# The linux workflow is checked once for each platform's file in
# cmake/linux/ but this machine's own, as tools/run-tests runs it.
#
#   cmake -DSOURCE_DIR=DIR -DTEST_BUILD=DIR -DSCRATCH=DIR -DCTEST=CTEST -P workflows_test.cmake
cmake_minimum_required(VERSION 3.25)
set(failures)
# complain(MESSAGE): one fault more; a list in MESSAGE reads as words.
function(complain message)
    string(REPLACE ";" " " message "${message}")
    set(failures "${failures}\n  ${message}" PARENT_SCOPE)
endfunction()
set(most_seconds 600)

# The presets, by kind: each one's JSON by its name.
include(${CMAKE_CURRENT_LIST_DIR}/presets.cmake)
zelpin_read_presets(${SOURCE_DIR} configure test workflow)
# test_field(VARIABLE NAME KEY...): the test preset NAME's value at KEY...,
# its own or the first that its inherited presets give, depth first.
function(test_field variable name)
    field(value "${test_${name}}" ${ARGN})
    if(value STREQUAL "")
        string(JSON type ERROR_VARIABLE error TYPE "${test_${name}}" inherits)
        set(parents)
        if(type STREQUAL STRING)
            string(JSON parents GET "${test_${name}}" inherits)
        elseif(type STREQUAL ARRAY)
            string(JSON count LENGTH "${test_${name}}" inherits)
            math(EXPR last "${count} - 1")
            foreach(index RANGE ${last})
                string(JSON parent GET "${test_${name}}" inherits ${index})
                list(APPEND parents ${parent})
            endforeach()
        endif()
        foreach(parent IN LISTS parents)
            test_field(value ${parent} ${ARGN})
            if(NOT value STREQUAL "")
                break()
            endif()
        endforeach()
    endif()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()
# cached(VARIABLE BUILD NAME): the value of NAME in BUILD's CMakeCache.txt.
function(cached variable build name)
    file(STRINGS ${build}/CMakeCache.txt lines REGEX "^${name}:[A-Z]+=")
    string(REGEX REPLACE "^[^=]*=" "" value "${lines}")
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The workflows that test, each with its configure preset and test presets.
set(workflows)
foreach(workflow IN LISTS workflow_names)
    string(JSON count LENGTH "${workflow_${workflow}}" steps)
    math(EXPR last "${count} - 1")
    set(${workflow}_tests)
    foreach(index RANGE ${last})
        string(JSON type GET "${workflow_${workflow}}" steps ${index} type)
        string(JSON name GET "${workflow_${workflow}}" steps ${index} name)
        if(type STREQUAL configure)
            set(${workflow}_configure ${name})
        elseif(type STREQUAL test)
            list(APPEND ${workflow}_tests ${name})
        endif()
    endforeach()
    if(${workflow}_tests)
        list(APPEND workflows ${workflow})
    endif()
endforeach()
# The linux workflow runs once for each platform's file in cmake/linux/, by
# its name in ZELPIN_PLATFORM, but for this machine's own, which test runs:
# each run by its platform's name.
file(GLOB platform_files ${SOURCE_DIR}/cmake/linux/*.cmake)
execute_process(COMMAND uname -m OUTPUT_VARIABLE machine OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(linux IN_LIST workflows)
    list(REMOVE_ITEM workflows linux)
    foreach(file IN LISTS platform_files)
        get_filename_component(platform ${file} NAME_WE)
        file(STRINGS ${file} own REGEX "^set\\(ZELPIN_RELEASE_MACHINE ${machine}\\)$")
        if(NOT own)
            set(${platform}_configure ${linux_configure})
            set(${platform}_tests ${linux_tests})
            list(APPEND workflows ${platform})
        endif()
    endforeach()
endif()

# Each workflow's build: the native one is this test's own; the others are
# configured, side by side, below SCRATCH, their host's end-to-end tests
# being the native build's, which CTest lists only where they are built.
set(to_configure)
foreach(workflow IN LISTS workflows)
    if(${workflow}_configure STREQUAL test)
        set(${workflow}_build ${TEST_BUILD})
    else()
        set(${workflow}_build ${SCRATCH}/${workflow})
    endif()
    # The native build is configured once more, into a folder where the
    # canary may be built while the test build runs its tests.
    set(${workflow}_canary_build ${SCRATCH}/${workflow})
    list(APPEND to_configure ${workflow}=${${workflow}_configure})
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/configure.sh [[
cd "$1" && scratch=$2 && cmake=$3 && host_tests=$4 && shift 4
printf '%s\n' "$@" | xargs -P 6 -I @ sh -c 'name=${1%%=*} &&
    ZELPIN_PLATFORM=$name "$0" --preset "${1#*=}" -B "$2/$name" -DZELPIN_HOST_TESTS_DIR="$3" >"$2/$name.log" 2>&1 ||
    echo "$name"' "$cmake" @ "$scratch" "$host_tests"
]])
execute_process(COMMAND sh ${SCRATCH}/configure.sh ${SOURCE_DIR} ${SCRATCH} ${CMAKE_COMMAND} ${TEST_BUILD}/tests ${to_configure}
    OUTPUT_VARIABLE failed_configures OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed_configures)
    string(REPLACE "\n" ";" failed_configures "${failed_configures}")
    foreach(preset IN LISTS failed_configures)
        file(READ ${SCRATCH}/${preset}.log log)
        message(SEND_ERROR "cmake --preset ${preset} failed:\n${log}")
    endforeach()
    message(FATAL_ERROR "The workflows' builds cannot be configured: ${failed_configures}")
endif()

# Each build's tests, once: its names, and each one's command and TIMEOUT.
# The native build's are listed from a copy of its CTestTestfile.cmake tree,
# since ctest writes the build's LastTest.log, which the running test step
# writes too, and tools/run-tests reads.
function(list_tests build)
    set(listed ${build})
    if(build STREQUAL TEST_BUILD OR build STREQUAL "${TEST_BUILD}")
        set(listed ${SCRATCH}/test-listing)
        file(GLOB_RECURSE testfiles RELATIVE ${build} ${build}/CTestTestfile.cmake ${build}/*/CTestTestfile.cmake)
        foreach(testfile IN LISTS testfiles)
            configure_file(${build}/${testfile} ${listed}/${testfile} COPYONLY)
        endforeach()
    endif()
    execute_process(COMMAND ${CTEST} --show-only=json-v1 --test-dir ${listed}
        OUTPUT_VARIABLE json RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ctest --show-only=json-v1 --test-dir ${build} failed: ${error}")
    endif()
    string(MAKE_C_IDENTIFIER "${build}" key)
    set(names)
    string(JSON count LENGTH "${json}" tests)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON test GET "${json}" tests ${index})
        string(JSON name GET "${test}" name)
        list(APPEND names "${name}")
        set(command)
        string(JSON arguments ERROR_VARIABLE error LENGTH "${test}" command)
        if(NOT error)
            math(EXPR last_argument "${arguments} - 1")
            foreach(argument RANGE ${last_argument})
                string(JSON word GET "${test}" command ${argument})
                list(APPEND command "${word}")
            endforeach()
        endif()
        set(timeout)
        string(JSON properties ERROR_VARIABLE error LENGTH "${test}" properties)
        if(NOT error AND properties GREATER 0)
            math(EXPR last_property "${properties} - 1")
            foreach(property RANGE ${last_property})
                string(JSON property_name GET "${test}" properties ${property} name)
                if(property_name STREQUAL TIMEOUT)
                    string(JSON timeout GET "${test}" properties ${property} value)
                endif()
            endforeach()
        endif()
        string(MAKE_C_IDENTIFIER "${build}/${name}" test_key)
        set(${test_key}_command "${command}" PARENT_SCOPE)
        set(${test_key}_timeout "${timeout}" PARENT_SCOPE)
    endforeach()
    set(${key}_names "${names}" PARENT_SCOPE)
endfunction()
# selected(VARIABLE TEST_PRESET NAME...): the names that the preset's
# filters select, as CTest applies them: the include's regular expression,
# where given, then the exclude's.
function(selected variable preset)
    foreach(side include exclude)
        test_field(${side}_json ${preset} filter ${side})
        if(NOT ${side}_json STREQUAL "")
            string(JSON count LENGTH "${${side}_json}")
            math(EXPR last "${count} - 1")
            foreach(index RANGE ${last})
                string(JSON key MEMBER "${${side}_json}" ${index})
                if(NOT key STREQUAL "name")
                    message(FATAL_ERROR "The test preset ${preset} filters by ${side} ${key}, which this test does not read")
                endif()
            endforeach()
        endif()
        test_field(${side} ${preset} filter ${side} name)
    endforeach()
    set(names)
    foreach(name IN LISTS ARGN)
        if((include STREQUAL "" OR name MATCHES "${include}") AND (exclude STREQUAL "" OR NOT name MATCHES "${exclude}"))
            list(APPEND names "${name}")
        endif()
    endforeach()
    set(${variable} "${names}" PARENT_SCOPE)
endfunction()
# argument(VARIABLE COMMAND OPTION): the value of COMMAND's --OPTION=VALUE.
function(argument variable command option)
    set(value)
    foreach(word IN LISTS command)
        if(word MATCHES "^--${option}=(.*)$")
            set(value "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The Linux platforms, by their files, with their musl.
set(linux_workflows test)
foreach(file IN LISTS platform_files)
    get_filename_component(platform ${file} NAME_WE)
    file(STRINGS ${file} musl REGEX "^set\\(ZELPIN_MUSL_TRIPLET ")
    string(REGEX REPLACE "^set\\(ZELPIN_MUSL_TRIPLET ([^)]*)\\)$" "\\1" ${platform}_musl "${musl}")
    if(platform IN_LIST workflows)
        list(APPEND linux_workflows ${platform})
    endif()
endforeach()
# amd64, this machine's own, is the test workflow's.
set(test_musl ${amd64_musl})

foreach(workflow IN LISTS workflows)
    set(build ${${workflow}_build})
    string(MAKE_C_IDENTIFIER "${build}" key)
    if(NOT DEFINED ${key}_names)
        list_tests(${build})
    endif()
    set(runs)
    foreach(preset IN LISTS ${workflow}_tests)
        selected(names ${preset} ${${key}_names})
        list(APPEND runs ${names})
    endforeach()
    list(REMOVE_DUPLICATES runs)
    set(${workflow}_runs "${runs}")

    set(programs)
    set(code_pages)
    set(launchers)
    foreach(name IN LISTS ${key}_names)
        string(MAKE_C_IDENTIFIER "${build}/${name}" test_key)
        set(command "${${test_key}_command}")
        set(program)
        if(command)
            list(GET command 0 program)
        endif()
        # The placeholder of tests that gtest_discover_tests finds on building.
        if(name MATCHES "_NOT_BUILT$" AND NOT command)
            continue()
        endif()
        set(timeout "${${test_key}_timeout}")
        if(name IN_LIST runs AND (timeout STREQUAL "" OR timeout GREATER most_seconds))
            complain("${workflow} runs ${name} with a TIMEOUT of \"${timeout}\", not one of at most ${most_seconds} s")
        endif()
        if(NOT program MATCHES "/zelpin_test$")
            continue()
        endif()
        if(NOT name IN_LIST runs)
            complain("${workflow} does not run ${name}, which runs the case table")
            continue()
        endif()
        argument(tested "${command}" program)
        get_filename_component(tested ${tested} NAME)
        list(APPEND programs ${tested})
        argument(code_page "${command}" code-page)
        list(APPEND code_pages ${code_page})
        argument(launcher "${command}" launcher)
        list(APPEND launchers ${launcher})
    endforeach()
    list(REMOVE_DUPLICATES programs)
    list(SORT programs)
    set(${workflow}_programs "${programs}")
    set(${workflow}_code_pages "${code_pages}")
    set(${workflow}_launchers "${launchers}")
endforeach()

foreach(workflow IN LISTS linux_workflows)
    if(NOT ${workflow}_musl STREQUAL none AND NOT ${workflow}_programs STREQUAL "zelpin;zelpin_system_libc")
        complain("${workflow}, whose platform has musl, runs the case table against \"${${workflow}_programs}\", not against both zelpin and zelpin_system_libc")
    endif()
    # Where the toolchain can link statically, as every platform's can, the
    # system C library's program is static by default: the table then tests
    # a static glibc program, and a platform without musl ships one.
    cached(static ${${workflow}_build} ZELPIN_STATIC)
    if(NOT static)
        complain("${workflow} links the system C library's program dynamically: ZELPIN_STATIC is \"${static}\"")
    endif()
endforeach()
foreach(name bench_commands_do_the_job bench_report)
    if(NOT name IN_LIST test_runs)
        complain("test does not run ${name}, the benchmark's check")
    endif()
endforeach()

foreach(workflow IN LISTS workflows)
    string(MAKE_C_IDENTIFIER "${${workflow}_build}" key)
    # A test in two steps runs twice, at once where the steps run side by
    # side; musl's own tests are those of a step that runs nothing else.
    set(stepped)
    set(musl_step false)
    foreach(preset IN LISTS ${workflow}_tests)
        selected(names ${preset} ${${key}_names})
        list(FILTER names EXCLUDE REGEX "_NOT_BUILT$")
        foreach(name IN LISTS names)
            if(name IN_LIST stepped)
                complain("${workflow} runs ${name} in two test steps, the second time in ${preset}")
            endif()
        endforeach()
        list(APPEND stepped ${names})
        # A step that runs nothing passes, and tests nothing: only musl's
        # own, on a platform without musl, has none to run.
        test_field(include ${preset} filter include name)
        if(NOT names AND NOT (include STREQUAL "^musl_" AND ${workflow}_musl STREQUAL none))
            complain("${workflow}'s test step ${preset} runs no test")
        endif()
        set(others ${names})
        list(FILTER others EXCLUDE REGEX "^musl_")
        if(names AND NOT others)
            set(musl_step true)
        endif()
    endforeach()
    if(workflow IN_LIST linux_workflows AND NOT workflow STREQUAL test AND NOT ${workflow}_musl STREQUAL none
        AND NOT musl_step)
        complain("${workflow}, whose platform has musl, runs no test of musl's own (named musl_) in a step of its own")
    endif()
endforeach()

# Every build stops at a warning: the canary, one warning and nothing else,
# does not compile.
file(WRITE ${SCRATCH}/canary.sh [[
printf '%s\n' "$@" | xargs -P 6 -I @ sh -c '"$0" --build "$1" --target warning_canary >"$1.canary.log" 2>&1 &&
    echo "$1"' "$CMAKE" @
]])
set(canary_builds)
foreach(workflow IN LISTS workflows)
    list(APPEND canary_builds ${${workflow}_canary_build})
endforeach()
execute_process(COMMAND env CMAKE=${CMAKE_COMMAND} sh ${SCRATCH}/canary.sh ${canary_builds}
    OUTPUT_VARIABLE compiled OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(workflow IN LISTS workflows)
    set(log ${${workflow}_canary_build}.canary.log)
    file(READ ${log} canary)
    if(compiled MATCHES "(^|\n)${${workflow}_canary_build}(\n|$)")
        complain("${workflow} compiles a source with a warning: warnings are not errors (${log})")
    elseif(NOT canary MATCHES "warning_canary\\.cpp:[0-9:]+ error: [^\n]*-Werror")
        complain("${workflow} fails to build the canary for another reason than its warning: see ${log}")
    endif()
endforeach()

# optimisation(VARIABLE BUILD): the program's last -O flag in BUILD's compile
# commands, for each compile of src/zelpin.cpp; "-O0" where one has none.
function(optimisation variable build)
    file(READ ${build}/compile_commands.json commands)
    string(JSON count LENGTH "${commands}")
    math(EXPR last "${count} - 1")
    set(flags)
    foreach(index RANGE ${last})
        string(JSON file GET "${commands}" ${index} file)
        if(NOT file MATCHES "/src/zelpin\\.cpp$")
            continue()
        endif()
        string(JSON command GET "${commands}" ${index} command)
        set(flag -O0)
        string(REGEX MATCHALL "(^| )-O[0-9a-z]*" given "${command}")
        foreach(word IN LISTS given)
            string(STRIP "${word}" flag)
        endforeach()
        list(APPEND flags ${flag})
    endforeach()
    set(${variable} "${flags}" PARENT_SCOPE)
endfunction()
foreach(workflow IN LISTS workflows)
    optimisation(flags ${${workflow}_build})
    foreach(flag IN LISTS flags)
        if(flag MATCHES "^-O(0|g)?$")
            complain("${workflow} compiles the program unoptimised, with \"${flag}\", by its compile_commands.json")
        endif()
    endforeach()
endforeach()

# Each preset's own folder, where -B does not give one: the presets are
# configured in a copy of the tree that has only them, an empty project and
# the toolchain files that they name, each empty.
set(presets_tree ${SCRATCH}/presets)
file(MAKE_DIRECTORY ${presets_tree})
configure_file(${SOURCE_DIR}/CMakePresets.json ${presets_tree}/CMakePresets.json COPYONLY)
file(WRITE ${presets_tree}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(folders NONE)\n")
file(GLOB toolchains RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/cmake/*.cmake ${SOURCE_DIR}/cmake/linux/*.cmake)
foreach(toolchain IN LISTS toolchains)
    file(WRITE ${presets_tree}/${toolchain} "")
endforeach()
set(configures)
foreach(preset IN LISTS configure_names)
    field(hidden "${configure_${preset}}" hidden)
    if(hidden)
        continue()
    endif()
    if(preset STREQUAL linux)
        foreach(file IN LISTS platform_files)
            get_filename_component(platform ${file} NAME_WE)
            list(APPEND configures "${preset} ${platform}")
        endforeach()
    else()
        list(APPEND configures "${preset} -")
    endif()
endforeach()
foreach(configure IN LISTS configures)
    string(REPLACE " " ";" words "${configure}")
    list(GET words 0 preset)
    list(GET words 1 platform)
    execute_process(COMMAND env ZELPIN_PLATFORM=${platform} ${CMAKE_COMMAND} --preset ${preset}
        WORKING_DIRECTORY ${presets_tree} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        complain("cmake --preset ${preset} (ZELPIN_PLATFORM=${platform}) fails in an empty project: ${out}")
        continue()
    endif()
    string(REGEX MATCH "Build files have been written to: ([^\n]*)" written "${out}")
    set(folder "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "folder ${folder}" folder_key)
    if(DEFINED ${folder_key})
        complain("cmake --preset ${preset} (ZELPIN_PLATFORM=${platform}) builds in ${folder}, as ${${folder_key}} does")
    else()
        set(${folder_key} "cmake --preset ${preset} (ZELPIN_PLATFORM=${platform})")
    endif()
endforeach()

# sanitize's build finds its table's tests only on building: the native
# build's system-libc tests are the same table.
string(MAKE_C_IDENTIFIER "${TEST_BUILD}" key)
set(system_libc_tests ${${key}_names})
list(FILTER system_libc_tests INCLUDE REGEX "^system_libc:")
if(NOT system_libc_tests)
    complain("the native build has no system_libc: tests")
endif()
set(sanitize_build_runs ${sanitize_runs})
set(sanitize_runs)
foreach(preset IN LISTS sanitize_tests)
    selected(names ${preset} ${system_libc_tests})
    list(APPEND sanitize_runs ${names})
endforeach()
foreach(name IN LISTS system_libc_tests)
    if(NOT name IN_LIST sanitize_runs)
        complain("sanitize does not run ${name}")
    endif()
endforeach()
# Only a sanitized build has the canary, a program with a finding that the
# sanitizers must stop.
if(NOT "system_libc:sanitizer_canary" IN_LIST sanitize_build_runs)
    complain("sanitize does not run system_libc:sanitizer_canary: its build is not sanitized")
endif()

foreach(code_page 932 1252 65001)
    if(NOT code_page IN_LIST windows_code_pages)
        complain("windows does not run the case table in code page ${code_page}, only in \"${windows_code_pages}\"")
    endif()
endforeach()

if(NOT i386_programs OR i386_launchers)
    complain("i386 does not run the case table on this machine's kernel: it runs \"${i386_programs}\" under \"${i386_launchers}\"")
endif()

# The test build checks the program with clang-tidy: the canary, one
# finding of clang-tidy's and no compiler warning, checked as the program is,
# does not compile.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${test_canary_build} --target tidy_canary
    RESULT_VARIABLE status OUTPUT_VARIABLE canary ERROR_VARIABLE canary)
if(status EQUAL 0)
    complain("the test build does not check the program with clang-tidy: it compiles tests/ci/tidy_canary.cpp")
elseif(NOT canary MATCHES "tidy_canary\\.cpp:[0-9:]+ error: [^\n]*readability-else-after-return")
    complain("the test build fails to build the clang-tidy canary for another reason than its finding:\n${canary}")
endif()

if(failures)
    message(FATAL_ERROR "The workflows do not run what they claim:${failures}")
endif()
list(LENGTH workflows count)
message(STATUS "${count} workflows run what they claim, each test within ${most_seconds} s")
