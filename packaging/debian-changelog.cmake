# SPDX-License-Identifier: MIT
# Turns CHANGELOG.md into the Debian changelog that a native package ships:
#
#   cmake -DCHANGELOG=CHANGELOG.md -DMAINTAINER="Name <address>" -DOUTPUT=changelog -P debian-changelog.cmake
#
# Each release in CHANGELOG.md is a heading "## VERSION (YYYY-MM-DD)" followed
# by "- " items, whose lines go on with two blanks.

file(STRINGS ${CHANGELOG} lines)
set(text "")
set(version "")

function(close_entry)
    if(version)
        execute_process(COMMAND date -u -R -d ${date} OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND text "\n -- ${MAINTAINER}  ${stamp}\n")
        set(text "${text}" PARENT_SCOPE)
    endif()
endfunction()

foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
        close_entry()
        if(text)
            string(APPEND text "\n")
        endif()
        set(version ${CMAKE_MATCH_1})
        set(date ${CMAKE_MATCH_2})
        string(APPEND text "zelpin (${version}) unstable; urgency=medium\n\n")
    elseif(version AND line MATCHES "^- (.*)$")
        string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
        string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
close_entry()
if(NOT version)
    message(FATAL_ERROR "${CHANGELOG} holds no release heading \"## VERSION (YYYY-MM-DD)\"")
endif()
file(WRITE ${OUTPUT} "${text}")
