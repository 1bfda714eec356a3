# SPDX-License-Identifier: MIT
# The Windows layer's logic over plain units and bytes: WTF-8 from UTF-16 and
# back, the exact conversion to a code page and a message's, and the
# formatted write, each with its code page handed in, and the formatted text
# for a console, in UTF-16, with its write until the console has taken it all.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/layer-logic.cmake)

function(zelpin_add_windows_logic target)
    zelpin_add_layer_logic(${target} ${CMAKE_CURRENT_FUNCTION_LIST_DIR} wtf8.cpp conversion.cpp format.cpp)
endfunction()
