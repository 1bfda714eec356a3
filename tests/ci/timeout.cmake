# SPDX-License-Identifier: MIT
# Every test fails within ZELPIN_TEST_TIMEOUT seconds where it sets no
# TIMEOUT of its own, since CTest's default of 1,500 s lets one hung editor
# or emulator take a quarter of CI's time; none may set more than 600 s (the
# test `workflows` checks both).
set(ZELPIN_TEST_TIMEOUT 300)

# zelpin_default_test_timeouts(): at the end of the directory that calls it,
# each of its tests that sets no TIMEOUT gets ZELPIN_TEST_TIMEOUT. A test
# that gtest_discover_tests finds is made only when CTest runs, so each of
# those calls sets its tests' TIMEOUT by its PROPERTIES.
function(zelpin_default_test_timeouts)
    cmake_language(DEFER CALL zelpin_set_default_test_timeouts)
endfunction()
function(zelpin_set_default_test_timeouts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT timeout)
        if(NOT timeout)
            set_tests_properties(${test} PROPERTIES TIMEOUT ${ZELPIN_TEST_TIMEOUT})
        endif()
    endforeach()
endfunction()
