// SPDX-License-Identifier: MIT
// WTF-8: UTF-8 that also carries a lone surrogate, in the three bytes that
// UTF-8 would give it if it were a character, so that every sequence of
// UTF-16 units, well-formed or not, comes back exactly. Plain code over
// units and bytes, which needs no Windows, so that the host can test it too.
#ifndef ZELPIN_WINDOWS_WTF8
#define ZELPIN_WINDOWS_WTF8

namespace windows {

// Puts the WTF-8 of `count` UTF-16 units into `out`, which has room for three
// bytes a unit. Returns the end of what it put.
char *put_wtf8(const char16_t *units, int count, char *out);

// The UTF-16 units that `length` bytes of WTF-8 were made from, and a NUL
// after them, into `out`, which has room for `room` units. Returns the number
// of units, or -1 when they and their NUL do not fit.
int get_utf16(const char *text, int length, char16_t *out, int room);

} // namespace windows

#endif
