// SPDX-License-Identifier: MIT
// The formatted write: see format.h.

#include "format.h"

#include <cstring>

#include "wtf8.h"

namespace {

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

} // namespace

int windows::formatted_write(const Output &output, const FormatRoom &room, const char *format, std::va_list arguments)
{
    int length = 0;
    bool formatted_all = true;
    for (const char *at = format; formatted_all && *at != '\0'; ++at) {
        if (*at != '%')
            formatted_all = put_byte(room, *at, length);
        else if (*++at == 's')
            formatted_all = put_argument(output, room, va_arg(arguments, const char *), length);
        else if (*at == '%')
            formatted_all = put_byte(room, '%', length);
        else
            formatted_all = false; // a conversion that this fprintf does not know
    }
    // Written whole or not at all: the stream gets no part of a line that
    // cannot be written as given.
    return formatted_all && output.write(output.stream, room.text, length) ? length : -1;
}
