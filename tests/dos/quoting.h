// SPDX-License-Identifier: MIT
// How the tests make a DOS command tail of an argument list, as a DOS shell
// would: the end-to-end run hands it to the program, and the split's fuzz
// target checks that the split gives the list back.
#ifndef ZELPIN_TESTS_DOS_QUOTING_H
#define ZELPIN_TESTS_DOS_QUOTING_H

#include <cstddef>
#include <string>
#include <vector>

// DOS hands a program its command line as one tail of at most 127 bytes.
constexpr std::size_t dos_tail_room = 127;

// Each argument after a blank, double-quoted where it is empty or holds a
// blank or a tab.
inline std::string quoted_dos_tail(const std::vector<std::string> &arguments)
{
    std::string tail;
    for (const std::string &argument : arguments) {
        const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        tail += ' ' + (quoted ? '"' + argument + '"' : argument);
    }
    return tail;
}

// Whether the argument holds a double quote, a CR or a NUL, which no command
// tail carries.
inline bool no_dos_tail_carries(const std::string &argument)
{
    return argument.find_first_of(std::string("\"\r\0", 3)) != std::string::npos;
}

#endif
