# SPDX-License-Identifier: MIT
# zelpin_configure_manual(INPUT OUTPUT PLATFORMS): OUTPUT is the mdoc page
# INPUT for PLATFORMS, a list of the names that the page answers to (linux,
# windows or dos, and package or tarball for Linux's two pages: the one of
# every distribution's package, and the tarball's), with its
# @VARIABLE@s filled in. A stretch of INPUT between the comment lines
# '.\" if NAME...' and '.\" endif' is kept on the pages that answer to one
# of its names alone, so that each package's page shows its own examples and
# paths and no other's.
function(zelpin_configure_manual input output platforms)
    file(READ ${input} text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
    set(closing "\n.\\\" endif\n")
    string(LENGTH "${closing}" closing_length)
    set(kept "")
    while(TRUE)
        string(REGEX MATCH "\n\\.\\\\\" if ([a-z ]+)\n" opening "${text}")
        if(NOT opening)
            break()
        endif()
        string(REPLACE " " ";" named "${CMAKE_MATCH_1}")
        string(FIND "${text}" "${opening}" start)
        string(LENGTH "${opening}" opening_length)
        string(SUBSTRING "${text}" 0 ${start} before)
        math(EXPR start "${start} + ${opening_length}")
        string(SUBSTRING "${text}" ${start} -1 text)
        string(FIND "${text}" "${closing}" end)
        if(end EQUAL -1)
            message(FATAL_ERROR "${input}: no '.\\\" endif' after '.\\\" if ${CMAKE_MATCH_1}'")
        endif()
        string(SUBSTRING "${text}" 0 ${end} body)
        math(EXPR end "${end} + ${closing_length}")
        string(SUBSTRING "${text}" ${end} -1 text)
        string(APPEND kept "${before}")
        foreach(platform IN LISTS platforms)
            if(platform IN_LIST named)
                string(APPEND kept "\n${body}")
                break()
            endif()
        endforeach()
        # The newline that ends the stretch begins what follows it.
        set(text "\n${text}")
    endwhile()
    string(APPEND kept "${text}")
    file(CONFIGURE OUTPUT ${output} CONTENT "${kept}" @ONLY)
endfunction()

# zelpin_manual_date(YEAR MONTH DAY VARIABLE): VARIABLE is the day as mdoc's
# .Dd writes it, "December 20, 2026".
function(zelpin_manual_date year month day variable)
    set(months January February March April May June July August September October November December)
    math(EXPR index "${month} - 1")
    list(GET months ${index} name)
    math(EXPR day "${day}")
    set(${variable} "${name} ${day}, ${year}" PARENT_SCOPE)
endfunction()

# zelpin_page_lines(INPUT VARIABLE): VARIABLE is the text of the file INPUT
# as the lines of a literal block that begin at the page's left edge, not at
# its body's indent, five columns in: a user who copies them from the plain
# text manual gets the file as it is, and a batch file whose first line
# begins with a blank does not run under DOSBox.
function(zelpin_page_lines input variable)
    file(READ ${input} text)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "\n" "\n\\h'-5n'" text "${text}")
    set(${variable} "\\h'-5n'${text}" PARENT_SCOPE)
endfunction()
