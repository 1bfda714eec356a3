// SPDX-License-Identifier: MIT
// fopen and fprintf of the Windows build: see include/cstdio.

#include <cstdarg>
#include <cstdio>

#include <windows.h>

namespace {

// No argument is longer than a command line, 32767 UTF-16 units; a text that
// does not fit here is no argument, and fails.
constexpr int most_units = 32768;
wchar_t wide[most_units];
// The whole formatted text, two arguments of at most three bytes a unit in
// any code page, with room to spare for the format's own bytes.
char formatted[8 * most_units];

// WTF-8 back to the UTF-16 that start.c made it from. Returns the number of
// units, or -1 when they do not fit.
int to_utf16(const char *text, wchar_t *out, int room)
{
    int units = 0;
    for (const auto *byte = reinterpret_cast<const unsigned char *>(text); *byte != 0;) {
        int continuation = *byte < 0x80 ? 0 : *byte < 0xE0 ? 1 : *byte < 0xF0 ? 2 : 3;
        unsigned long code = *byte++ & (0x7FU >> continuation);
        for (; continuation > 0 && (*byte & 0xC0) == 0x80; --continuation)
            code = code << 6 | (*byte++ & 0x3FU);
        if (room - units < 3)
            return -1;
        if (code >= 0x10000) {
            out[units++] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            out[units++] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out[units++] = static_cast<wchar_t>(code);
        }
    }
    out[units] = L'\0';
    return units;
}

// The text in the ANSI code page, every character exactly as it is, or -1:
// best-fit mapping would write another character than the caller gave (a
// fullwidth digit as an ASCII digit), and the default character a '?'.
int to_ansi_code_page(const wchar_t *text, int units, char *out, int room)
{
    if (GetACP() == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, units, out, room, nullptr, nullptr);
    BOOL used_default_char = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, out, room, nullptr, &used_default_char);
    return used_default_char ? -1 : length;
}

// The text as the console shows it, or as the ANSI code page can when there
// is no console: a character it cannot show becomes its look-alike or '?'.
int to_console_code_page(const wchar_t *text, int units, char *out, int room)
{
    const UINT console = GetConsoleOutputCP();
    return WideCharToMultiByte(console != 0 ? console : CP_ACP, 0, text, units, out, room, nullptr, nullptr);
}

// Appends a byte of the format to the formatted text; false when it is full.
bool put_byte(char byte, int &length)
{
    if (length == static_cast<int>(sizeof formatted))
        return false;
    formatted[length++] = byte;
    return true;
}

// Appends one %s argument to the formatted text; false when it cannot.
bool put_argument(const char *text, bool shown, int &length)
{
    const int units = to_utf16(text, wide, most_units);
    if (units < 0)
        return false;
    if (units == 0)
        return true;
    const int room = static_cast<int>(sizeof formatted) - length;
    const int added = shown ? to_console_code_page(wide, units, formatted + length, room)
                            : to_ansi_code_page(wide, units, formatted + length, room);
    if (added <= 0)
        return false;
    length += added;
    return true;
}

} // namespace

std::FILE *std::fopen(const char *name, const char *mode)
{
    static wchar_t wide_mode[8];
    if (to_utf16(name, wide, most_units) < 0 || to_utf16(mode, wide_mode, 8) < 0)
        return nullptr;
    return ::_wfopen(wide, wide_mode);
}

int std::fprintf(std::FILE *stream, const char *format, ...)
{
    const bool shown = stream == stderr;
    std::va_list arguments;
    va_start(arguments, format);
    int length = 0;
    bool formatted_all = true;
    for (const char *at = format; formatted_all && *at != '\0'; ++at) {
        if (*at != '%')
            formatted_all = put_byte(*at, length);
        else if (*++at == 's')
            formatted_all = put_argument(va_arg(arguments, const char *), shown, length);
        else if (*at == '%')
            formatted_all = put_byte('%', length);
        else
            formatted_all = false; // a conversion that this fprintf does not know
    }
    va_end(arguments);
    // Written whole or not at all: the tag file gets no part of a line that
    // cannot be written as given. Flushed at once, since Wine's msvcrt loses
    // a failed flush at the close.
    if (!formatted_all ||
        ::fwrite(formatted, 1, static_cast<std::size_t>(length), stream) != static_cast<std::size_t>(length))
        return -1;
    return ::fflush(stream) == 0 ? length : -1;
}
