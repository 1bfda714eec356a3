# SPDX-License-Identifier: MIT
# The Windows layer's logic over plain units and bytes: WTF-8 from UTF-16 and
# back, and the formatted write with its code page handed in. It needs no
# Windows, so the host builds it too, for its tests and fuzz targets.
function(zelpin_add_windows_logic target)
    add_library(${target} STATIC
        ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wtf8.cpp ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/format.cpp)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    target_compile_features(${target} PUBLIC cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wshadow>)
endfunction()
