// SPDX-License-Identifier: MIT
// What the Windows build asks of WideCharToMultiByte for the tag line: every
// character exactly as it is, in the ANSI code page; and for a message that
// goes to a file or a pipe: '?' for a character that its code page lacks.
// Plain code with the code page handed in, which needs no Windows, so that
// the host can test what Wine cannot show: Windows refuses flags with some
// code pages that Wine takes.
#ifndef ZELPIN_WINDOWS_CONVERSION
#define ZELPIN_WINDOWS_CONVERSION

namespace windows {

// Windows' own values (stdio.cpp checks them against <windows.h>).
constexpr unsigned utf8_code_page = 65001;         // CP_UTF8
constexpr unsigned long no_best_fit_chars = 0x400; // WC_NO_BEST_FIT_CHARS
constexpr unsigned long err_invalid_chars = 0x80;  // WC_ERR_INVALID_CHARS

struct ExactConversion {
    unsigned long flags;
    // Whether to ask if a character became the default character
    // (lpUsedDefaultChar), which makes the conversion inexact.
    bool asks_for_default_char;
};

// How to convert to `code_page` with no character replaced.
ExactConversion exact_conversion(unsigned code_page);

// What the Windows build asks of WideCharToMultiByte for a message, which is
// for reading: a character that the code page lacks becomes '?', never a
// look-alike, which would name another file (Ä as A).
struct MessageConversion {
    unsigned long flags;
    const char *default_char; // lpDefaultChar
};

// How to convert a message to `code_page`.
MessageConversion message_conversion(unsigned code_page);

} // namespace windows

#endif
