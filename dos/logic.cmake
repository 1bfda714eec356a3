# SPDX-License-Identifier: MIT
# The DOS layer's logic over plain bytes: the split of the command tail, the
# program's path in the environment (a header alone), the names that a file
# may be created by, and the buffered stream.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/layer-logic.cmake)

function(zelpin_add_dos_logic target)
    zelpin_add_layer_logic(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR} command_tail.cpp file_name.cpp stream.cpp)
endfunction()
