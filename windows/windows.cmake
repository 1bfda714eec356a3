# SPDX-License-Identifier: MIT
# The Windows layer: zelpin entered at wmain, with its own fopen and fprintf,
# so that no argument passes through the ANSI code page's best-fit mapping
# on its way in (start.c, arguments.cpp, stdio.cpp). The program is linked
# statically, so that it needs no DLL beside it.
enable_language(C)
include(${CMAKE_CURRENT_LIST_DIR}/logic.cmake)
zelpin_add_windows_logic(zelpin_windows_logic)

function(zelpin_use_windows_layer target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/windows/start.c ${PROJECT_SOURCE_DIR}/windows/arguments.cpp
        ${PROJECT_SOURCE_DIR}/windows/stdio.cpp)
    target_link_libraries(${target} PRIVATE zelpin_windows_logic)
    target_include_directories(${target} BEFORE PRIVATE
        ${PROJECT_SOURCE_DIR}/windows/include ${PROJECT_SOURCE_DIR}/no-signals/include)
    target_link_options(${target} PRIVATE -municode -static)
endfunction()
