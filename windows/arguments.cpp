// SPDX-License-Identifier: MIT
// The program's arguments in WTF-8, made from the UTF-16 ones that Windows
// hands wmain (start.c).

#include <cstdlib>
#include <cwchar>

#include "wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows wchar_t is a UTF-16 unit");

// A command line holds at most 32767 UTF-16 units, and each unit takes at most
// three bytes of WTF-8, so this storage holds any argument vector. It is not
// allocated, so that starting cannot fail.
constexpr int command_line_units = 32767;
char bytes[4 * command_line_units];
char *arguments[command_line_units + 1];

} // namespace

extern "C" char **zelpin_windows_arguments(int argc, wchar_t *argv[])
{
    if (argc > command_line_units)
        std::abort();
    char *out = bytes;
    for (int i = 0; i < argc; ++i) {
        const auto units = static_cast<int>(std::wcslen(argv[i]));
        if (bytes + sizeof bytes - out <= 3 * units)
            std::abort();
        arguments[i] = out;
        out = windows::put_wtf8(reinterpret_cast<const char16_t *>(argv[i]), units, out);
        *out++ = '\0';
    }
    arguments[argc] = nullptr;
    return arguments;
}
