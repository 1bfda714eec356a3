// SPDX-License-Identifier: MIT
// The stdio of the DOS build: see include/cstdio.

#include <cstdio>

#include "int21.h"

struct std::FILE {
    bool open;
    bool text;       // "\n" goes out as CR LF
    bool unbuffered; // flushed at the end of every call, as standard error is
    bool failed;
    unsigned short handle;
    unsigned short count;
    char buffer[512];
};

namespace {

constexpr unsigned short standard_error_handle = 2;
constexpr int most_open_files = 4;

std::FILE standard_error = {true, true, true, false, standard_error_handle, 0, {}};
std::FILE files[most_open_files];

// A write that moves fewer bytes than asked is a failed write: that is how
// DOS tells of a full disk.
bool flush(std::FILE &stream)
{
    if (stream.count == 0)
        return !stream.failed;
    unsigned short written = 0;
    if (!dos::write(stream.handle, stream.buffer, stream.count, written) || written != stream.count)
        stream.failed = true;
    stream.count = 0;
    return !stream.failed;
}

bool put(std::FILE &stream, char byte)
{
    if (byte == '\n' && stream.text && !put(stream, '\r'))
        return false;
    if (stream.count == sizeof stream.buffer && !flush(stream))
        return false;
    stream.buffer[stream.count++] = byte;
    return true;
}

bool put(std::FILE &stream, const char *text, int &length)
{
    for (; *text != '\0'; ++text, ++length) {
        if (!put(stream, *text))
            return false;
    }
    return true;
}

bool equal(const char *a, const char *b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

} // namespace

std::FILE *const zelpin_dos_stderr = &standard_error;

void zelpin_dos_flush_streams()
{
    for (std::FILE &file : files) {
        if (file.open)
            (void)flush(file);
    }
}

std::FILE *std::fopen(const char *name, const char *mode)
{
    const bool text = equal(mode, "w");
    if (!text && !equal(mode, "wb"))
        return nullptr;
    for (std::FILE &file : files) {
        if (file.open)
            continue;
        unsigned short handle = 0;
        if (!dos::create(name, handle))
            return nullptr;
        file = {true, text, false, false, handle, 0, {}};
        return &file;
    }
    return nullptr;
}

int std::fprintf(std::FILE *stream, const char *format, ...)
{
    __builtin_va_list arguments;
    __builtin_va_start(arguments, format);
    int length = 0;
    bool written = true;
    for (const char *at = format; written && *at != '\0'; ++at) {
        if (*at != '%') {
            written = put(*stream, *at);
            ++length;
        } else if (*++at == 's') {
            written = put(*stream, __builtin_va_arg(arguments, const char *), length);
        } else if (*at == '%') {
            written = put(*stream, '%');
            ++length;
        } else {
            written = false; // a conversion that this stdio does not know
        }
    }
    __builtin_va_end(arguments);
    if (written && stream->unbuffered)
        written = flush(*stream);
    return written ? length : -1;
}

int std::fclose(std::FILE *stream)
{
    const bool flushed = flush(*stream);
    const bool closed = dos::close(stream->handle);
    stream->open = false;
    return flushed && closed ? 0 : -1;
}
