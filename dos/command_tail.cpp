// SPDX-License-Identifier: MIT
// The split of the command tail: see command_tail.h.

#include "command_tail.h"

namespace {

bool is_separator(char byte) { return byte == ' ' || byte == '\t'; }

} // namespace

int dos::split_command_tail(const char *tail, int length, char *text, char **arguments)
{
    int count = 0;
    int at = 0;
    for (;;) {
        while (at < length && is_separator(tail[at]))
            ++at;
        // Tested only after the blanks are skipped, so trailing blanks add no empty argument.
        if (at == length || tail[at] == '\r')
            break;
        arguments[count++] = text;
        // A quote may open or close in mid-argument: a"b c"d gives the one argument ab cd, and ""
        // an empty one. An unclosed quote runs on to the CR or the length.
        for (bool quoted = false; at < length && tail[at] != '\r' && (quoted || !is_separator(tail[at])); ++at) {
            if (tail[at] == '"')
                quoted = !quoted;
            else
                *text++ = tail[at];
        }
        *text++ = '\0';
    }
    arguments[count] = nullptr;
    return count;
}
