// SPDX-License-Identifier: MIT
// The C++ half of the start-up (start.S): the argument vector, made from the
// command tail that DOS leaves in the PSP and the program's path after the
// environment, and the end of the process.

#include "command_tail.h"
#include "environment.h"
#include "int21.h"

void zelpin_dos_flush_streams(); // stdio.cpp

namespace {

// The PSP is the first 256 bytes of the program's segment.
constexpr unsigned psp_environment_segment = 0x2C;
constexpr unsigned psp_tail_length = 0x80;
constexpr unsigned psp_tail = 0x81;
// An environment block holds at most 32 KiB.
constexpr unsigned most_environment_bytes = 0x8000;
constexpr int path_room = 80;

// The PSP begins at offset 0, where the compiler would see a null pointer.
const char *in_psp(unsigned offset)
{
    const char *segment_start = nullptr;
    asm("xorl %0, %0" : "=r"(segment_start));
    return segment_start + offset;
}

template <typename T> T psp_field(unsigned offset) { return *reinterpret_cast<const volatile T *>(in_psp(offset)); }

// The bytes of another segment than the program's own, by their offset.
struct FarBytes {
    unsigned short segment;

    unsigned char operator[](unsigned offset) const
    {
        unsigned char byte = 0;
        asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(offset));
        return byte;
    }
};

char path[path_room + 1];
char argument_text[dos::most_argument_bytes(dos::most_tail_bytes)];

// argv[0]: the program's path, or a null pointer where DOS gives none.
char *program_path()
{
    const auto environment = psp_field<unsigned short>(psp_environment_segment);
    if (environment == 0 || !dos::copy_program_path(FarBytes{environment}, most_environment_bytes, path, sizeof path))
        return nullptr;
    return path;
}

} // namespace

extern "C" {
char *zelpin_dos_argv[1 + dos::most_arguments(dos::most_tail_bytes) + 1];

int zelpin_dos_arguments()
{
    int length = psp_field<unsigned char>(psp_tail_length);
    if (length > dos::most_tail_bytes)
        length = dos::most_tail_bytes;
    zelpin_dos_argv[0] = program_path();
    return 1 + dos::split_command_tail(in_psp(psp_tail), length, argument_text, zelpin_dos_argv + 1);
}

// As the end of a C program: streams still open are flushed, then the status
// goes back to DOS, which closes every handle.
[[noreturn]] void zelpin_dos_exit(int status)
{
    zelpin_dos_flush_streams();
    dos::exit(static_cast<unsigned char>(status));
}
}
