// SPDX-License-Identifier: MIT
// fopen and fprintf of the Windows build: see include/cstdio. The WTF-8 is
// wtf8.cpp's, the flags of the exact conversion conversion.cpp's, and the
// formatting format.cpp's.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "conversion.h"
#include "format.h"
#include "wtf8.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows wchar_t is a UTF-16 unit");

const wchar_t *as_wide(const char16_t *units) { return reinterpret_cast<const wchar_t *>(units); }

// No argument is longer than a command line, 32767 UTF-16 units; a text that
// does not fit here is no argument, and fails.
constexpr int most_units = 32768;
char16_t wide[most_units];
// The whole formatted text, two arguments of at most three bytes a unit in
// any code page, with room to spare for the format's own bytes.
char formatted[8 * most_units];
constexpr windows::FormatRoom format_room = {wide, most_units, formatted, sizeof formatted};

static_assert(windows::utf8_code_page == CP_UTF8 && windows::no_best_fit_chars == WC_NO_BEST_FIT_CHARS &&
                  windows::err_invalid_chars == WC_ERR_INVALID_CHARS,
              "conversion.h has Windows' values");

// The text in the ANSI code page, every character exactly as it is, or -1:
// best-fit mapping would write another character than the caller gave (a
// fullwidth digit as an ASCII digit), and the default character a '?'.
int to_ansi_code_page(const char16_t *text, int units, char *out, int room)
{
    const UINT code_page = GetACP();
    const windows::ExactConversion exact = windows::exact_conversion(code_page);
    BOOL used_default_char = FALSE;
    const int length = WideCharToMultiByte(code_page, exact.flags, as_wide(text), units, out, room, nullptr,
                                           exact.asks_for_default_char ? &used_default_char : nullptr);
    return used_default_char ? -1 : length;
}

// The text as the console shows it, or as the ANSI code page can when there
// is no console: a character it cannot show becomes its look-alike or '?'.
int to_console_code_page(const char16_t *text, int units, char *out, int room)
{
    const UINT console = GetConsoleOutputCP();
    return WideCharToMultiByte(console != 0 ? console : CP_ACP, 0, as_wide(text), units, out, room, nullptr, nullptr);
}

// Flushed at once, since Wine's msvcrt loses a failed flush at the close.
bool write_and_flush(void *stream, const char *text, int length)
{
    auto *file = static_cast<std::FILE *>(stream);
    const auto size = static_cast<std::size_t>(length);
    return ::fwrite(text, 1, size, file) == size && ::fflush(file) == 0;
}

int to_utf16(const char *text, char16_t *out, int room)
{
    return windows::get_utf16(text, static_cast<int>(std::strlen(text)), out, room);
}

} // namespace

std::FILE *std::fopen(const char *name, const char *mode)
{
    static char16_t wide_mode[8];
    if (to_utf16(name, wide, most_units) < 0 || to_utf16(mode, wide_mode, 8) < 0)
        return nullptr;
    return ::_wfopen(as_wide(wide), as_wide(wide_mode));
}

int std::fprintf(std::FILE *stream, const char *format, ...)
{
    const windows::Output output = {stream == stderr ? to_console_code_page : to_ansi_code_page, write_and_flush,
                                    stream};
    std::va_list arguments;
    va_start(arguments, format);
    const int length = windows::formatted_write(output, format_room, format, arguments);
    va_end(arguments);
    return length;
}
