// SPDX-License-Identifier: MIT
// fopen and fprintf of the Windows build: see include/cstdio. The WTF-8 is
// wtf8.cpp's, the flags of the conversions conversion.cpp's, and the
// formatting and the console's write until all is taken format.cpp's.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <io.h>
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
// The whole text for a console: two arguments, each unit of which may take
// two, a LF and the CR before it, with room to spare for the format's own.
char16_t console_text[5 * most_units];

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

// A message in the code page of the console that the program is attached
// to, or in the ANSI code page where there is none, with '?' for what that
// lacks. This is for a message that goes to a file or a pipe.
int to_message_code_page(const char16_t *text, int units, char *out, int room)
{
    const UINT console = GetConsoleOutputCP();
    const UINT code_page = console != 0 ? console : GetACP();
    const windows::MessageConversion conversion = windows::message_conversion(code_page);
    return WideCharToMultiByte(code_page, conversion.flags, as_wide(text), units, out, room, conversion.default_char,
                               nullptr);
}

// Flushed at once, since Wine's msvcrt loses a failed flush at the close.
bool write_and_flush(void *stream, const char *text, int length)
{
    auto *file = static_cast<std::FILE *>(stream);
    const auto size = static_cast<std::size_t>(length);
    return ::fwrite(text, 1, size, file) == size && ::fflush(file) == 0;
}

// The console that the stream writes to, or nullptr where it writes to a
// file or a pipe.
HANDLE console_of(std::FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// WriteConsoleW, which may take fewer units than it was given.
bool write_console_units(void *console, const char16_t *units, int count, int &taken)
{
    DWORD written = 0;
    const bool wrote = WriteConsoleW(console, as_wide(units), static_cast<DWORD>(count), &written, nullptr) != 0;
    taken = static_cast<int>(written);
    return wrote;
}

// A console is handed the text in UTF-16, so that it shows every character as
// the caller gave it, whatever its code page. The C runtime's text stream
// would widen each byte of the text to the character of that value, as if it
// were Latin-1: a double-byte character of code page 932 would show as its
// trail byte's Latin-1 letter alone, and one of UTF-8 as several letters.
int write_to_console(HANDLE console, const char *format, std::va_list arguments)
{
    const int units =
        windows::formatted_units(console_text, sizeof console_text / sizeof *console_text, format, arguments);
    const windows::Console output = {write_console_units, console};
    return units >= 0 && windows::write_all_units(output, console_text, units) ? units : -1;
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
    const HANDLE console = stream == stderr ? console_of(stream) : nullptr;
    const windows::Output output = {stream == stderr ? to_message_code_page : to_ansi_code_page, write_and_flush,
                                    stream};
    std::va_list arguments;
    va_start(arguments, format);
    const int length = console != nullptr ? write_to_console(console, format, arguments)
                                          : windows::formatted_write(output, format_room, format, arguments);
    va_end(arguments);
    return length;
}
