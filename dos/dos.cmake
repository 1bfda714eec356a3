# SPDX-License-Identifier: MIT
# The DOS layer: zelpin as ZELPIN.COM, with the start-up, argument vector and
# stdio that DOS does not give a C++ program, over INT 21h.
enable_language(ASM)
include(${CMAKE_CURRENT_LIST_DIR}/logic.cmake)
zelpin_add_dos_logic(zelpin_dos_logic)

function(zelpin_use_dos_layer target)
    target_sources(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/dos/start.S ${PROJECT_SOURCE_DIR}/dos/crt.cpp ${PROJECT_SOURCE_DIR}/dos/stdio.cpp)
    target_link_libraries(${target} PRIVATE zelpin_dos_logic)
    zelpin_link_as_com(${target})
    target_include_directories(${target} BEFORE PRIVATE
        ${PROJECT_SOURCE_DIR}/dos/include ${PROJECT_SOURCE_DIR}/no-signals/include)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ZELPIN)
endfunction()

# Links the target as a flat .COM image; its start-up is the caller's.
function(zelpin_link_as_com target)
    target_link_options(${target} PRIVATE -T ${PROJECT_SOURCE_DIR}/dos/com.ld)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/dos/com.ld SUFFIX .COM)
endfunction()
