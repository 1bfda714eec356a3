// SPDX-License-Identifier: MIT
// The exact conversion and the message's: see conversion.h.

#include "conversion.h"

windows::ExactConversion windows::exact_conversion(unsigned code_page)
{
    // UTF-8 carries every character, and has no default character. Windows
    // takes only WC_ERR_INVALID_CHARS, or no flag, with it, and no
    // lpUsedDefaultChar: it refuses WC_NO_BEST_FIT_CHARS with
    // ERROR_INVALID_FLAGS. Without WC_ERR_INVALID_CHARS a lone surrogate
    // would become U+FFFD.
    if (code_page == utf8_code_page)
        return {err_invalid_chars, false};
    // Any other code page would best-fit a character that it lacks (a
    // fullwidth digit as an ASCII one), or else put its default character.
    return {no_best_fit_chars, true};
}

windows::MessageConversion windows::message_conversion(unsigned code_page)
{
    // UTF-8 lacks no character, and Windows takes neither the flag nor a
    // default character with it; a lone surrogate becomes U+FFFD.
    if (code_page == utf8_code_page)
        return {0, nullptr};
    // Without the flag, a character that the code page lacks would become a
    // look-alike where the code page has one (Ä as A, ７ as 7).
    return {no_best_fit_chars, "?"};
}
