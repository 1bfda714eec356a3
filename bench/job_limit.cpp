// SPDX-License-Identifier: MIT
// The job's limit: a process that makes exactly the system calls of
// `zelpin filename line_number tagname` and nothing else, raw, with no C
// library and no start-up. It opens the tag file, writes the line by one
// writev of filename, a blank, line_number and ":\r\n", closes the file and
// exits, by exit_group as a C library does; it reads its arguments from the
// initial stack, where the kernel leaves them. No program that does the job
// can start and end in less.

#include "raw_floor.hpp"

#include <fcntl.h>
#include <sys/uio.h>

namespace {

long open_tag_file(const char *name)
{
    // O_LARGEFILE, as a C library of 64-bit file offsets passes it: on a
    // 32-bit processor the kernel refuses a file over 2 GiB without it.
    constexpr long flags = O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE;
    constexpr long mode = 0666;
#if defined(SYS_open)
    return system_call(SYS_open, reinterpret_cast<long>(name), flags, mode);
#else
    return system_call(SYS_openat, AT_FDCWD, reinterpret_cast<long>(name), flags, mode);
#endif
}

// writev only reads the bytes; constant, they stay in the program's one
// read-only segment, with no page of data to fault in.
iovec bytes_of(const char *text, unsigned long length) { return {const_cast<char *>(text), length}; }

} // namespace

extern "C" [[noreturn]] __attribute__((used)) void zelpin_floor_start(long *stack)
{
    const long argc = stack[0];
    char **argv = reinterpret_cast<char **>(stack + 1);
    if (argc <= 3)
        exit_process(1);
    const long tag = open_tag_file(argv[3]);
    if (tag < 0)
        exit_process(10);
    // The kernel copies the argument strings to the stack one after the other,
    // each ended by its NUL, so that one's length is the distance to the next:
    // the limit reads no byte of them.
    const auto length_of = [argv](int i) { return static_cast<unsigned long>(argv[i + 1] - argv[i] - 1); };
    const iovec line[] = {bytes_of(argv[1], length_of(1)), bytes_of(" ", 1), bytes_of(argv[2], length_of(2)),
                          bytes_of(":\r\n", 3)};
    const long length = static_cast<long>(line[0].iov_len + line[1].iov_len + line[2].iov_len + line[3].iov_len);
    if (system_call(SYS_writev, tag, reinterpret_cast<long>(line), 4) != length || system_call(SYS_close, tag) != 0)
        exit_process(11);
    exit_process(0);
}
