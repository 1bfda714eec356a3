// SPDX-License-Identifier: MIT
// WTF-8 from UTF-16 and back: see wtf8.h.

#include "wtf8.h"

namespace {

// The lead byte's high bits tell the length, and each later byte carries six bits of the code. A
// lone surrogate takes the three-byte branch: 0xD800 becomes ED A0 80.
char *put_code_point(char *out, unsigned long code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | code >> 6);
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | code >> 12);
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | code >> 18);
        *out++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

} // namespace

char *windows::put_wtf8(const char16_t *units, int count, char *out)
{
    for (int i = 0; i < count; ++i) {
        unsigned long code = units[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end stays
        // alone.
        if (is_high_surrogate(units[i]) && i + 1 < count && is_low_surrogate(units[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; its four bytes stay within three
            // a unit.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00UL);
            ++i;
        }
        out = put_code_point(out, code);
    }
    return out;
}

int windows::get_utf16(const char *text, int length, char16_t *out, int room)
{
    // Empty text skips the loop, so its NUL needs this check.
    if (room < 1)
        return -1;
    int units = 0;
    const auto *byte = reinterpret_cast<const unsigned char *>(text);
    for (const auto *end = byte + length; byte != end;) {
        int continuation = *byte < 0x80 ? 0 : *byte < 0xE0 ? 1 : *byte < 0xF0 ? 2 : 3;
        // The mask drops the length marker: 0xE2, with two continuations, leaves 0x02.
        unsigned long code = *byte++ & (0x7FU >> continuation);
        // A sequence cut short ends at the text's end or at the first byte that is no
        // continuation, which then starts the next code.
        for (; continuation > 0 && byte != end && (*byte & 0xC0) == 0x80; --continuation)
            code = code << 6 | (*byte++ & 0x3FU);
        // Room for the units of this code point and the NUL after them.
        if (room - units <= (code >= 0x10000 ? 2 : 1))
            return -1;
        if (code >= 0x10000) {
            // The reverse of put_wtf8's joining: 0x1F600 gives D83D, then DE00.
            out[units++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out[units++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out[units++] = static_cast<char16_t>(code);
        }
    }
    out[units] = u'\0';
    return units;
}
