// SPDX-License-Identifier: MIT
// The buffered stream: see stream.h.

#include "stream.h"

namespace {

// Turns a format into bytes in the caller's buffer and hands them to the stream's write function.
// Both forms of put store byte by byte and flush only when the buffer is full; print flushes an
// unbuffered stream at its end. Once failed is set, every later flush returns false.
bool put(dos::Stream &stream, char byte)
{
    // The nested call gets '\r', not '\n', so it goes one level deep.
    if (byte == '\n' && stream.text && !put(stream, '\r'))
        return false;
    if (stream.count == stream.room && !dos::flush(stream))
        return false;
    stream.buffer[stream.count++] = byte;
    return true;
}

bool put(dos::Stream &stream, const char *text, int &length)
{
    for (; *text != '\0'; ++text, ++length) {
        if (!put(stream, *text))
            return false;
    }
    return true;
}

} // namespace

bool dos::flush(Stream &stream)
{
    if (stream.count == 0)
        return !stream.failed;
    unsigned short written = 0;
    if (!stream.write(stream.handle, stream.buffer, stream.count, written) || written != stream.count)
        stream.failed = true;
    // Emptied after a failure too: the unwritten bytes are dropped, not retried.
    stream.count = 0;
    return !stream.failed;
}

int dos::print(Stream &stream, const char *format, __builtin_va_list arguments)
{
    int length = 0;
    bool written = true;
    for (const char *at = format; written && *at != '\0'; ++at) {
        if (*at != '%') {
            written = put(stream, *at);
            ++length;
        } else if (*++at == 's') {
            written = put(stream, __builtin_va_arg(arguments, const char *), length);
        } else if (*at == '%') {
            written = put(stream, '%');
            ++length;
        } else {
            // A lone % at the format's end lands here too, and false stops the loop before it
            // reads past the NUL.
            written = false; // a conversion that this stdio does not know
        }
    }
    if (written && stream.unbuffered)
        written = flush(stream);
    return written ? length : -1;
}
