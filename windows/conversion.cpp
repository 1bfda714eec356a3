// SPDX-License-Identifier: MIT
// The exact conversion: see conversion.h.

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
