// SPDX-License-Identifier: MIT
// The formatted write: see format.h.

#include "format.h"

#include <algorithm>
#include <cstring>

#include "wtf8.h"

namespace {

// Goes through the format: `literal` takes each of its own bytes and the
// percent sign of each %%, and `argument` the WTF-8 text of each %s. Returns
// false as soon as either does, or at a conversion that this fprintf does not
// know.
template <typename Literal, typename Argument>
bool each_piece(const char *format, std::va_list arguments, Literal literal, Argument argument)
{
    for (const char *at = format; *at != '\0'; ++at) {
        bool put = false;
        if (*at != '%')
            put = literal(*at);
        else if (*++at == 's')
            put = argument(va_arg(arguments, const char *));
        else if (*at == '%')
            put = literal('%');
        if (!put)
            return false;
    }
    return true;
}

// Appends a byte of the format to the text; false when it is full.
bool put_byte(const windows::FormatRoom &room, char byte, int &length)
{
    if (length == room.text_room)
        return false;
    room.text[length++] = byte;
    return true;
}

// Appends one %s argument to the text; false when it cannot.
bool put_argument(const windows::Output &output, const windows::FormatRoom &room, const char *argument, int &length)
{
    const int units = windows::get_utf16(argument, static_cast<int>(std::strlen(argument)), room.units, room.unit_room);
    if (units < 0)
        return false;
    if (units == 0)
        return true;
    const int added = output.convert(room.units, units, room.text + length, room.text_room - length);
    if (added <= 0)
        return false;
    length += added;
    return true;
}

// Appends a unit of the format, with a CR before a LF, leaving room for the
// NUL; false when it does not fit.
bool put_unit(char16_t *out, int room, char byte, int &length)
{
    const int needs = byte == '\n' ? 2 : 1;
    if (room - length <= needs)
        return false;
    if (byte == '\n')
        out[length++] = u'\r';
    out[length++] = static_cast<char16_t>(static_cast<unsigned char>(byte));
    return true;
}

// Appends the units of one %s argument, with a CR before each LF, leaving
// room for the NUL; false when they do not fit.
bool put_argument_units(char16_t *out, int room, const char *argument, int &length)
{
    const int units =
        windows::get_utf16(argument, static_cast<int>(std::strlen(argument)), out + length, room - length);
    if (units < 0)
        return false;
    const char16_t *const begin = out + length;
    const auto line_feeds = static_cast<int>(std::count(begin, begin + units, u'\n'));
    if (room - length - units <= line_feeds)
        return false;
    // From the end, so that each unit moves once and lands past those not
    // yet moved.
    for (int from = length + units, to = from + line_feeds; from > length;) {
        const char16_t unit = out[--from];
        out[--to] = unit;
        if (unit == u'\n')
            out[--to] = u'\r';
    }
    length += units + line_feeds;
    return true;
}

} // namespace

int windows::formatted_write(const Output &output, const FormatRoom &room, const char *format, std::va_list arguments)
{
    int length = 0;
    const bool formatted_all = each_piece(
        format, arguments, [&](char byte) { return put_byte(room, byte, length); },
        [&](const char *argument) { return put_argument(output, room, argument, length); });
    // Written whole or not at all: the stream gets no part of a line that
    // cannot be written as given.
    return formatted_all && output.write(output.stream, room.text, length) ? length : -1;
}

int windows::formatted_units(char16_t *out, int room, const char *format, std::va_list arguments)
{
    if (room < 1)
        return -1;
    int length = 0;
    const bool formatted_all = each_piece(
        format, arguments, [&](char byte) { return put_unit(out, room, byte, length); },
        [&](const char *argument) { return put_argument_units(out, room, argument, length); });
    if (!formatted_all)
        return -1;
    out[length] = u'\0';
    return length;
}

bool windows::write_all_units(const Console &console, const char16_t *units, int count)
{
    while (count > 0) {
        int taken = 0;
        if (!console.write(console.console, units, count, taken) || taken <= 0 || taken > count)
            return false;
        units += taken;
        count -= taken;
    }
    return true;
}
