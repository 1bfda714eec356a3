# SPDX-License-Identifier: MIT
# zelpin against musl: a static program of musl's C library and GCC's own
# run-time support, built by the host g++ with no C++ library at all. Only the
# targets handed to zelpin_link_against_musl change; the tests beside them
# stay on the host's C library, and the benchmark's limit has none.
#
# musl's files are found where Debian's musl-dev puts them, under
# /usr/lib/<triplet> and /usr/include/<triplet>, by the musl triplet that the
# platform's file in cmake/linux/ names: no rule makes it of the GNU one
# (mips64el-linux-gnuabi64's musl is mips64el-linux-musl). A cross build's
# toolchain is that file; a native build takes the file of its compiler's
# target. GCC's files are found by the compiler itself.

# The musl triplet that the platform's file of the compiler's own target
# names (i686-linux-gnu on i386, whose library folder is i386-linux-gnu), or none.
function(zelpin_native_musl_triplet result)
    set(${result} none PARENT_SCOPE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
        OUTPUT_VARIABLE gnu_triplet OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(ZELPIN_PLATFORM_NAMES_ONLY TRUE)
    file(GLOB platforms ${PROJECT_SOURCE_DIR}/cmake/linux/*.cmake)
    foreach(platform IN LISTS platforms)
        include(${platform})
        if(ZELPIN_GNU_TRIPLET STREQUAL gnu_triplet)
            set(${result} ${ZELPIN_MUSL_TRIPLET} PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

if(NOT CMAKE_CROSSCOMPILING)
    zelpin_native_musl_triplet(ZELPIN_MUSL_TRIPLET)
endif()
if(DEFINED ZELPIN_MUSL_TRIPLET AND NOT ZELPIN_MUSL_TRIPLET STREQUAL none)
    find_path(ZELPIN_MUSL_INCLUDE_DIR stdio.h PATHS /usr/include/${ZELPIN_MUSL_TRIPLET} NO_DEFAULT_PATH)
    find_file(ZELPIN_MUSL_LIBC libc.a PATHS /usr/lib/${ZELPIN_MUSL_TRIPLET} NO_DEFAULT_PATH)
    # The platform expects the musl that it names, unless told to do without:
    # a build without it would quietly make the system C library's program
    # alone. A cross build stops; a native one, whose documented default then
    # is the system's C library, says so and goes on.
    if(NOT ZELPIN_LIBC STREQUAL system AND NOT (ZELPIN_MUSL_INCLUDE_DIR AND ZELPIN_MUSL_LIBC))
        string(CONCAT musl_missing "The platform names musl under /usr/lib/${ZELPIN_MUSL_TRIPLET} and "
            "/usr/include/${ZELPIN_MUSL_TRIPLET}, and it is not there: install Debian's musl-dev for "
            "${CMAKE_SYSTEM_PROCESSOR}, or configure with -DZELPIN_LIBC=system.")
        if(CMAKE_CROSSCOMPILING)
            message(FATAL_ERROR "${musl_missing}")
        endif()
        message(WARNING "${musl_missing} This build links zelpin against the system's C library.")
    endif()
endif()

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
    # libgcc calls back into the C library (ARM's division by zero raises
    # SIGFPE through raise), so a static link takes the two as a group.
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${ZELPIN_MUSL_LIBC},gcc>")
endfunction()
