// SPDX-License-Identifier: MIT
// The C++ half of the start-up (start.S): the argument vector, made from the
// command tail that DOS leaves in the PSP, and the end of the process.

#include "int21.h"

void zelpin_dos_flush_streams(); // stdio.cpp

namespace {

// The PSP is the first 256 bytes of the program's segment.
constexpr unsigned psp_environment_segment = 0x2C;
constexpr unsigned psp_tail_length = 0x80;
constexpr unsigned psp_tail = 0x81;
constexpr int tail_room = 127;
constexpr int path_room = 80;

// The PSP begins at offset 0, where the compiler would see a null pointer.
template <typename T> const volatile T &in_psp(unsigned offset)
{
    const volatile unsigned char *segment_start = nullptr;
    asm("xorl %0, %0" : "=r"(segment_start));
    return *reinterpret_cast<const volatile T *>(segment_start + offset);
}

// A byte of another segment than the program's own.
unsigned char far_byte(unsigned short segment, unsigned offset)
{
    unsigned char byte = 0;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(offset));
    return byte;
}

// The arguments' bytes and their NULs: at most the whole tail and one NUL for
// every two of its bytes, and the program's path.
char text[tail_room + tail_room / 2 + 2 + path_room + 1];
char *text_end = text;

// argv[0]: the program's path, which DOS 3 and later put after the
// environment's strings and their empty string, and a count word.
char *program_path()
{
    const unsigned short environment = in_psp<unsigned short>(psp_environment_segment);
    if (environment == 0)
        return nullptr;
    unsigned at = 0;
    while (far_byte(environment, at) != 0 || far_byte(environment, at + 1) != 0) {
        if (++at >= 0x8000)
            return nullptr;
    }
    at += 4;
    char *path = text_end;
    for (int i = 0; i < path_room && far_byte(environment, at) != 0; ++i, ++at)
        *text_end++ = static_cast<char>(far_byte(environment, at));
    *text_end++ = '\0';
    return path;
}

bool is_separator(unsigned char byte) { return byte == ' ' || byte == '\t'; }

} // namespace

extern "C" {
char *zelpin_dos_argv[2 + (tail_room + 1) / 2 + 1];

// Splits the command tail as DOS C compilers' start-up did: blanks and tabs
// separate arguments, and a double-quoted stretch keeps its blanks and tabs
// and loses its quotes; every other byte, a backslash or a Shift JIS byte,
// is an ordinary byte. The tail ends at its length or at its CR.
int zelpin_dos_arguments()
{
    int length = in_psp<unsigned char>(psp_tail_length);
    if (length > tail_room)
        length = tail_room;
    const volatile unsigned char *tail = &in_psp<unsigned char>(psp_tail);

    int argc = 0;
    zelpin_dos_argv[argc++] = program_path();
    int at = 0;
    for (;;) {
        while (at < length && is_separator(tail[at]))
            ++at;
        if (at == length || tail[at] == '\r')
            break;
        zelpin_dos_argv[argc++] = text_end;
        for (bool quoted = false; at < length && tail[at] != '\r' && (quoted || !is_separator(tail[at])); ++at) {
            if (tail[at] == '"')
                quoted = !quoted;
            else
                *text_end++ = static_cast<char>(tail[at]);
        }
        *text_end++ = '\0';
    }
    zelpin_dos_argv[argc] = nullptr;
    return argc;
}

// As the end of a C program: streams still open are flushed, then the status
// goes back to DOS, which closes every handle.
[[noreturn]] void zelpin_dos_exit(int status)
{
    zelpin_dos_flush_streams();
    dos::exit(static_cast<unsigned char>(status));
}
}
