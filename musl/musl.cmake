# SPDX-License-Identifier: MIT
# zelpin against musl: a static program of musl's C library and GCC's own
# run-time support, built by the host g++ with no C++ library at all. Only the
# targets handed to zelpin_link_against_musl change; the tests and the
# benchmark beside them stay on the host's C library.
#
# musl's files are found where Debian's musl-dev puts them, under the host's
# library architecture with "musl" for "gnu" (x86_64-linux-gnu gives
# x86_64-linux-musl); GCC's are found by the compiler itself.

string(REPLACE "-gnu" "-musl" musl_architecture "${CMAKE_LIBRARY_ARCHITECTURE}")
find_path(ZELPIN_MUSL_INCLUDE_DIR stdio.h PATHS /usr/include/${musl_architecture} /usr/lib/musl/include
    NO_DEFAULT_PATH)
find_file(ZELPIN_MUSL_LIBC libc.a PATHS /usr/lib/${musl_architecture} /usr/lib/musl/lib NO_DEFAULT_PATH)

function(zelpin_musl_found result)
    if(ZELPIN_MUSL_INCLUDE_DIR AND ZELPIN_MUSL_LIBC)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

function(zelpin_link_against_musl target)
    zelpin_musl_found(found)
    if(NOT found)
        message(FATAL_ERROR "ZELPIN_LIBC is musl, but musl's static C library was not found: "
                            "install Debian's musl-dev, or configure with -DZELPIN_LIBC=system.")
    endif()
    cmake_path(GET ZELPIN_MUSL_LIBC PARENT_PATH musl_libdir)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
        OUTPUT_VARIABLE compiler_include_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    configure_file(${PROJECT_SOURCE_DIR}/musl/musl.specs.in musl.specs @ONLY)

    # The project's own <cstdio> and <csignal> first, then musl's headers, then
    # the compiler's own (stddef.h and the like), as musl-gcc orders them.
    target_compile_options(${target} PRIVATE -nostdinc -fno-exceptions -fno-rtti -fno-threadsafe-statics)
    target_include_directories(${target} SYSTEM PRIVATE
        ${PROJECT_SOURCE_DIR}/musl/include ${ZELPIN_MUSL_INCLUDE_DIR} ${compiler_include_dir})
    # -nodefaultlibs drops the C++ library that g++ always adds, and the host's
    # C library: whatever would need libstdc++ (operator new, RTTI, exceptions)
    # is then an undefined reference, not a second C library mixed in. The
    # specs start and end the program with musl's files alone: GCC's
    # crtbeginT.o and crtend.o register exception frames and run static
    # destructors, which a program without exceptions or static objects does
    # not need, through function pointers that musl's static start-up leaves
    # writable.
    target_link_options(${target} PRIVATE -static -nodefaultlibs -specs=${CMAKE_CURRENT_BINARY_DIR}/musl.specs)
    # musl's static start-up never makes the RELRO region read-only, so the
    # region protects nothing; ending it on a page boundary only pads the file,
    # by most of 64 KiB on arm64, whose segments are aligned for 64 KiB pages.
    # The program keeps that alignment, and loads whatever the kernel's page size.
    target_link_options(${target} PRIVATE -Wl,-z,norelro)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/musl.specs)
    target_link_libraries(${target} PRIVATE ${ZELPIN_MUSL_LIBC} gcc)
endfunction()
