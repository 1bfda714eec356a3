// SPDX-License-Identifier: MIT
// The stdio of the DOS build: see include/cstdio. The buffering is stream.cpp's.

#include <cstdio>

#include "file_name.h"
#include "int21.h"
#include "stream.h"

struct std::FILE {
    bool open;
    dos::Stream stream;
};

namespace {

constexpr unsigned short standard_error_handle = 2;
constexpr int most_open_files = 4;
constexpr unsigned short buffer_room = 512;

char standard_error_buffer[buffer_room];
// Kept outside `files`, so it takes none of the four slots and zelpin_dos_flush_streams does not
// reach it.
std::FILE standard_error = {
    true, {dos::write, standard_error_handle, true, true, false, 0, standard_error_buffer, buffer_room}};
std::FILE files[most_open_files];
char buffers[most_open_files][buffer_room];

// Stops at the first difference or at a's NUL, so "w" against "wb" ends comparing NUL with 'b' and
// is false.
bool equal(const char *a, const char *b)
{
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

int length_of(const char *text)
{
    int length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

} // namespace

std::FILE *const zelpin_dos_stderr = &standard_error;

void zelpin_dos_flush_streams()
{
    for (std::FILE &file : files) {
        if (file.open)
            (void)dos::flush(file.stream);
    }
}

std::FILE *std::fopen(const char *name, const char *mode)
{
    const bool text = equal(mode, "w");
    // Checked before dos::create, which would truncate an existing file.
    if ((!text && !equal(mode, "wb")) || !dos::names_a_file(name, length_of(name)))
        return nullptr;
    // The free slot is found before the create, so a fifth open returns null with no file touched.
    for (int i = 0; i < most_open_files; ++i) {
        if (files[i].open)
            continue;
        unsigned short handle = 0;
        if (!dos::create(name, handle))
            return nullptr;
        // Replaces all state left by the slot's previous file; slot i always uses buffers[i].
        files[i] = {true, {dos::write, handle, text, false, false, 0, buffers[i], buffer_room}};
        return &files[i];
    }
    return nullptr;
}

int std::fprintf(std::FILE *file, const char *format, ...)
{
    __builtin_va_list arguments;
    __builtin_va_start(arguments, format);
    const int length = dos::print(file->stream, format, arguments);
    __builtin_va_end(arguments);
    return length;
}

int std::fclose(std::FILE *file)
{
    const bool flushed = dos::flush(file->stream);
    // Runs even when the flush failed, so the handle is still given back; either failure yields
    // -1.
    const bool closed = dos::close(file->stream.handle);
    // Frees the slot for fopen and keeps the exit flush off a closed handle.
    file->open = false;
    return flushed && closed ? 0 : -1;
}
