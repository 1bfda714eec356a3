# SPDX-License-Identifier: MIT
# A platform layer's logic over plain units and bytes, as a library of its
# own. It needs neither its platform nor a C library, so the host builds it
# too, for its tests and fuzz targets:
#   zelpin_add_layer_logic(TARGET LAYER_DIR SOURCE...)
function(zelpin_add_layer_logic target layer_dir)
    list(TRANSFORM ARGN PREPEND ${layer_dir}/ OUTPUT_VARIABLE sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${layer_dir})
    target_compile_features(${target} PUBLIC cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wshadow>)
endfunction()
