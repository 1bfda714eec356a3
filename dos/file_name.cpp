// SPDX-License-Identifier: MIT
// The names that a file may be created by: see file_name.h.

#include "file_name.h"

bool dos::names_a_file(const char *name, int length)
{
    if (length <= 0)
        return false;
    const char last = name[length - 1];
    return last != '\\' && last != '/';
}
