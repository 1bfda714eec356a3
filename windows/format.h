// SPDX-License-Identifier: MIT
// The formatted write of the Windows build's fprintf: the whole line in the
// stream's code page, or nothing at all; or, for a console, the text in
// UTF-16, written until the console has taken all of it. Plain code, with
// the code page's conversion and the write handed in, which needs no Windows,
// so that the host can test it too.
#ifndef ZELPIN_WINDOWS_FORMAT
#define ZELPIN_WINDOWS_FORMAT

#include <cstdarg>

namespace windows {

// Where the formatted text goes.
struct Output {
    // Puts `count` UTF-16 units into `out` in the stream's code page, with
    // room for `room` bytes. Returns how many bytes it put, or 0 or less when
    // it cannot put them all.
    int (*convert)(const char16_t *units, int count, char *out, int room);
    // Writes all of `text` to `stream`, or returns false.
    bool (*write)(void *stream, const char *text, int length);
    void *stream;
};

// The room that formatting works in, which the caller owns: one argument's
// UTF-16 units at a time, and the whole formatted text.
struct FormatRoom {
    char16_t *units;
    int unit_room;
    char *text;
    int text_room;
};

// fprintf's work: the format's bytes, with a WTF-8 string in the stream's
// code page for each %s and a percent sign for each %%, written in one piece.
// Returns the number of bytes written, or -1 when the format holds another
// conversion, an argument cannot be converted, or the text does not fit in
// the room: then nothing is written.
int formatted_write(const Output &output, const FormatRoom &room, const char *format, std::va_list arguments);

// fprintf's text as a console is handed it, in UTF-16 units: the format's
// bytes, which are ASCII, a unit each, the units that each %s's WTF-8 was
// made from, a percent sign for each %%, and a CR before each LF, as a
// Windows text stream ends a line; a NUL after them. Returns the number of
// units before the NUL, or -1 when the format holds another conversion or
// the text and its NUL do not fit in `room` units.
int formatted_units(char16_t *out, int room, const char *format, std::va_list arguments);

// A console's write, WriteConsoleW or what stands in for it: takes at most
// `count` units, says in `taken` how many it took, and returns false when it
// fails.
struct Console {
    bool (*write)(void *console, const char16_t *units, int count, int &taken);
    void *console;
};

// Writes all `count` units, again from where the console stopped each time it
// took fewer. False when a write fails, takes none, or says that it took more
// than it was given: then the text is not all shown, or not known to be.
bool write_all_units(const Console &console, const char16_t *units, int count);

} // namespace windows

#endif
