# SPDX-License-Identifier: MIT
# The DOS layer's logic over plain bytes: the split of the command tail, the
# program's path in the environment and the buffered stream. It needs neither
# DOS nor a C library, so the host builds it too, for its tests and fuzz
# targets.
function(zelpin_add_dos_logic target)
    add_library(${target} STATIC
        ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/command_tail.cpp ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/stream.cpp)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    target_compile_features(${target} PUBLIC cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wshadow>)
endfunction()
