# SPDX-License-Identifier: MIT
# A Linux platform is its file in cmake/linux/, nothing else, and what lists
# the platforms says the same:
#   - each file names its compiler's GNU triplet, its musl's triplet and its
#     emulator on plain set() lines, as tools/install-dependencies reads them
#     with sed;
#   - CMakePresets.json names no platform: its linux preset takes the file
#     that ZELPIN_PLATFORM names (each platform's build, in a folder of its
#     own, is the workflows test's);
#   - docs/port.md's table of platforms has a row for every platform but
#     amd64, which the native test preset builds, and no other, whose
#     compiler, C libraries and emulator are those that its file names; its
#     list of what cannot be tested here names none of them;
#   - README.md's "## Platforms" names every platform, and no other Debian
#     architecture but those that cannot be tested here.
#
# Each complaint begins with the file to change.
#
#   cmake -DSOURCE_DIR=DIR -P platforms_test.cmake
cmake_minimum_required(VERSION 3.25)
set(failures)
# complain(MESSAGE): one disagreement more; a list in MESSAGE reads as words.
function(complain message)
    string(REPLACE ";" " " message "${message}")
    set(failures "${failures}\n  ${message}" PARENT_SCOPE)
endfunction()

# The platforms, by their files.
file(GLOB files ${SOURCE_DIR}/cmake/linux/*.cmake)
set(platforms)
foreach(file IN LISTS files)
    get_filename_component(platform ${file} NAME_WE)
    list(APPEND platforms ${platform})
    file(STRINGS ${file} lines)
    foreach(setting ZELPIN_GNU_TRIPLET ZELPIN_MUSL_TRIPLET ZELPIN_QEMU)
        set(values)
        foreach(line IN LISTS lines)
            if(line MATCHES "^set\\(${setting} ([A-Za-z0-9_.-]+)\\)$")
                list(APPEND values ${CMAKE_MATCH_1})
            endif()
        endforeach()
        list(LENGTH values count)
        if(NOT count EQUAL 1)
            complain("cmake/linux/${platform}.cmake: has ${count} plain set(${setting} ...) lines, not one")
        endif()
        set(${platform}_${setting} "${values}")
    endforeach()
endforeach()
set(cross_platforms ${platforms})
list(REMOVE_ITEM cross_platforms amd64)

# The presets, by kind: each one's JSON by its name.
include(${CMAKE_CURRENT_LIST_DIR}/presets.cmake)
zelpin_read_presets(${SOURCE_DIR} configure build test workflow)

# The presets name no platform: the linux preset takes each one's file by
# the name in ZELPIN_PLATFORM.
foreach(kind IN ITEMS configure build test workflow)
    foreach(name IN LISTS ${kind}_names)
        string(REGEX REPLACE "-musl$" "" platform "${name}")
        if(platform IN_LIST platforms)
            complain("CMakePresets.json: the ${kind} preset ${name} names the platform ${platform}, whose file alone is its port")
        endif()
    endforeach()
endforeach()

# section(VARIABLE FILE HEADING): the lines of FILE's section under the
# "## HEADING" line, up to the next heading of that level; unset where the
# file has no such section.
function(section variable file heading)
    file(READ ${file} text)
    string(FIND "${text}" "\n## ${heading}\n" start)
    if(start LESS 0)
        unset(${variable} PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${text}" ${start} -1 text)
    string(LENGTH "\n## ${heading}\n" heading_length)
    string(SUBSTRING "${text}" ${heading_length} -1 text)
    string(FIND "${text}" "\n## " end)
    string(SUBSTRING "${text}" 0 ${end} text)
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()
# quoted_names(VARIABLE REGEX TEXT): of each match of REGEX in TEXT, the first
# name between backquotes.
function(quoted_names variable regex text)
    string(REGEX MATCHALL "${regex}" matches "${text}")
    set(names)
    foreach(match IN LISTS matches)
        string(REGEX REPLACE "[^`]*`([a-z0-9]+)`.*" "\\1" name "${match}")
        list(APPEND names ${name})
    endforeach()
    set(${variable} "${names}" PARENT_SCOPE)
endfunction()
# sorted(VARIABLE ITEM...): the items, each once, in order.
function(sorted variable)
    set(items ${ARGN})
    list(REMOVE_DUPLICATES items)
    list(SORT items)
    set(${variable} "${items}" PARENT_SCOPE)
endfunction()

section(linux ${SOURCE_DIR}/docs/port.md "The platforms")
if(NOT DEFINED linux)
    complain("docs/port.md: has no section \"## The platforms\"")
endif()
# The table's rows start with the preset's name, and then give what its file
# names: | `arm64` | `aarch64-linux-gnu` | musl, glibc | qemu-aarch64 |
string(REGEX MATCHALL "\n\\| `[a-z0-9]+` \\|[^\n]*" rows "${linux}")
set(table)
foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\n\\| (.*) \\|$" "\\1" row "${row}")
    string(REPLACE " | " ";" cells "${row}")
    list(LENGTH cells count)
    list(GET cells 0 name)
    string(REPLACE "`" "" name "${name}")
    list(APPEND table ${name})
    if(NOT name IN_LIST cross_platforms)
        complain("docs/port.md: the table of platforms has a row for `${name}`, and there is no cmake/linux/${name}.cmake")
        continue()
    endif()
    if(NOT count EQUAL 4)
        complain("docs/port.md: the row of `${name}` has ${count} cells, not the 4 of preset, compiler, C libraries and run under")
        continue()
    endif()
    list(GET cells 1 compiler)
    list(GET cells 2 libraries)
    list(GET cells 3 emulator)
    if(NOT compiler STREQUAL "`${${name}_ZELPIN_GNU_TRIPLET}`")
        complain("docs/port.md: the row of `${name}` names the compiler ${compiler}, and cmake/linux/${name}.cmake `${${name}_ZELPIN_GNU_TRIPLET}`")
    endif()
    if(${name}_ZELPIN_MUSL_TRIPLET STREQUAL none)
        set(expected "glibc alone")
    else()
        set(expected "musl, glibc")
    endif()
    if(NOT libraries STREQUAL expected)
        complain("docs/port.md: the row of `${name}` says its C libraries are \"${libraries}\", and cmake/linux/${name}.cmake makes them \"${expected}\"")
    endif()
    if(${name}_ZELPIN_QEMU STREQUAL none)
        if(NOT emulator MATCHES "directly")
            complain("docs/port.md: the row of `${name}` says it runs under ${emulator}, and cmake/linux/${name}.cmake runs it directly")
        endif()
    elseif(NOT emulator STREQUAL ${name}_ZELPIN_QEMU)
        complain("docs/port.md: the row of `${name}` says it runs under ${emulator}, and cmake/linux/${name}.cmake under ${${name}_ZELPIN_QEMU}")
    endif()
endforeach()
foreach(platform IN LISTS cross_platforms)
    if(NOT platform IN_LIST table)
        complain("docs/port.md: the table of \"The platforms\" has no row for `${platform}`")
    endif()
endforeach()
# What cannot be tested here is listed as "- `sh4`: why".
quoted_names(untested "\n- `[a-z0-9]+`:" "${linux}")
foreach(name IN LISTS untested)
    if(name IN_LIST platforms)
        complain("docs/port.md: says ${name} cannot be tested here, and cmake/linux/${name}.cmake is a platform")
    endif()
endforeach()

section(readme_platforms ${SOURCE_DIR}/README.md Platforms)
if(NOT DEFINED readme_platforms)
    complain("README.md: has no section \"## Platforms\"")
else()
    execute_process(COMMAND dpkg-architecture -L OUTPUT_VARIABLE known RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        complain("dpkg-architecture -L, which names every Debian architecture, failed: install Debian's dpkg-dev")
    endif()
    string(REGEX MATCHALL "[^\n]+" known "${known}")
    quoted_names(words "`[a-z0-9]+`" "${readme_platforms}")
    set(named)
    foreach(word IN LISTS words)
        if(word IN_LIST known)
            list(APPEND named ${word})
        endif()
    endforeach()
    foreach(platform IN LISTS platforms)
        if(NOT platform IN_LIST named)
            complain("README.md: the Platforms section does not name the tested platform `${platform}`")
        endif()
    endforeach()
    foreach(name IN LISTS named)
        if(NOT name IN_LIST platforms AND NOT name IN_LIST untested)
            complain("README.md: the Platforms section names `${name}`, which is no platform of cmake/linux/, nor one that docs/port.md says cannot be tested here")
        endif()
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "The platforms disagree:${failures}")
endif()
list(LENGTH platforms count)
message(STATUS "${count} Linux platforms, their files and their lists agree")
