// SPDX-License-Identifier: MIT
// Start-up of the Windows build. Windows hands a program its command line in
// UTF-16; the narrow argv that the C runtime makes of it goes through the
// ANSI code page with best-fit mapping, which turns characters into others
// ("sub＼X", with a fullwidth reverse solidus, into "sub\X"). So the program
// is entered here, at wmain, and handed its arguments in WTF-8: UTF-8 that
// carries a lone surrogate too, so that stdio.cpp gets back every UTF-16
// argument exactly.

#include <stdlib.h>
#include <wchar.h>

int main(int argc, char *argv[]);

// A command line holds at most 32767 UTF-16 units, and each unit takes at most
// three bytes of WTF-8, so this storage holds any argument vector. It is not
// allocated, so that starting cannot fail.
enum { command_line_units = 32767 };
static char bytes[4 * command_line_units];
static char *arguments[command_line_units + 1];

static char *put_code_point(char *out, unsigned long code)
{
    if (code < 0x80) {
        *out++ = (char)code;
    } else if (code < 0x800) {
        *out++ = (char)(0xC0 | code >> 6);
        *out++ = (char)(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = (char)(0xE0 | code >> 12);
        *out++ = (char)(0x80 | (code >> 6 & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    } else {
        *out++ = (char)(0xF0 | code >> 18);
        *out++ = (char)(0x80 | (code >> 12 & 0x3F));
        *out++ = (char)(0x80 | (code >> 6 & 0x3F));
        *out++ = (char)(0x80 | (code & 0x3F));
    }
    return out;
}

static int is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
static int is_low_surrogate(wchar_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

int wmain(int argc, wchar_t *argv[])
{
    char *out = bytes;
    if (argc > command_line_units)
        abort();
    for (int i = 0; i < argc; ++i) {
        arguments[i] = out;
        for (const wchar_t *unit = argv[i]; *unit != 0; ++unit) {
            unsigned long code = *unit;
            if (is_high_surrogate(unit[0]) && is_low_surrogate(unit[1])) {
                code = 0x10000 + ((code - 0xD800) << 10) + (unsigned long)(unit[1] - 0xDC00);
                ++unit;
            }
            if (bytes + sizeof bytes - out < 5)
                abort();
            out = put_code_point(out, code);
        }
        *out++ = '\0';
    }
    arguments[argc] = NULL;
    return main(argc, arguments);
}
