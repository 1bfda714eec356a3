# SPDX-License-Identifier: MIT
# zelpin_is_dos_name(VARIABLE NAME): whether NAME is a file name that DOS
# takes as it is, an 8.3 name: 1 to 8 of the characters below, then, where it
# has one, a dot and 1 to 3 more; and no device's name, which DOS opens in
# place of a file of that name, whatever its extension. The characters are
# capitals, digits and the marks that DOS allows; DOS turns small letters
# into capitals, so a zip's entry in small letters is not the name that DOS
# lists.
function(zelpin_is_dos_name variable name)
    set(${variable} FALSE PARENT_SCOPE)
    set(characters [=[^[A-Z0-9!#$%&'()@^_`{}~-]+$]=])
    string(REPLACE . ";" parts "${name}")
    list(LENGTH parts count)
    if(name STREQUAL "" OR count GREATER 2 OR name MATCHES "\\.$")
        return()
    endif()
    list(GET parts 0 stem)
    set(extension)
    if(count EQUAL 2)
        list(GET parts 1 extension)
        string(LENGTH "${extension}" length)
        if(length GREATER 3 OR NOT extension MATCHES "${characters}")
            return()
        endif()
    endif()
    string(LENGTH "${stem}" length)
    if(length GREATER 8 OR NOT stem MATCHES "${characters}" OR stem MATCHES "^(CON|PRN|AUX|NUL|CLOCK\\$|COM[1-9]|LPT[1-9])$")
        return()
    endif()
    set(${variable} TRUE PARENT_SCOPE)
endfunction()
