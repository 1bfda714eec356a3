// SPDX-License-Identifier: MIT
// The job's limit: a process that makes exactly the system calls of
// `zelpin filename line_number tagname` and nothing else, raw, with no C
// library and no start-up. It opens the tag file, writes the line by one
// writev of filename, a blank, line_number and ":\r\n", closes the file and
// exits, by exit_group as a C library does; it reads its arguments from the initial stack, where the kernel
// leaves them. No program that does the job can start and end in less.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>

namespace {

long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
#if defined(__x86_64__)
    register long r10 asm("r10") = fourth;
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
#elif defined(__aarch64__)
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = first;
    register long x1 asm("x1") = second;
    register long x2 asm("x2") = third;
    register long x3 asm("x3") = fourth;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
#else
#error "no raw system call for this processor"
#endif
}

[[noreturn]] void exit(long status)
{
    system_call(SYS_exit_group, status);
    __builtin_unreachable();
}

long open_tag_file(const char *name)
{
    constexpr long flags = O_WRONLY | O_CREAT | O_TRUNC;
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

// The kernel starts the process here with the stack pointer at argc, followed
// by argv; the stub hands that address to the job, on a stack aligned for a
// call.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
#if defined(__x86_64__)
    "    mov %rsp, %rdi\n"
    "    and $-16, %rsp\n"
    "    call zelpin_job_limit\n"
#elif defined(__aarch64__)
    "    mov x0, sp\n"
    "    bl zelpin_job_limit\n"
#endif
);

extern "C" [[noreturn]] __attribute__((used)) void zelpin_job_limit(long *stack)
{
    const long argc = stack[0];
    char **argv = reinterpret_cast<char **>(stack + 1);
    if (argc <= 3)
        exit(1);
    const long tag = open_tag_file(argv[3]);
    if (tag < 0)
        exit(10);
    // The kernel copies the argument strings to the stack one after the other,
    // each ended by its NUL, so that one's length is the distance to the next:
    // the limit reads no byte of them.
    const auto length_of = [argv](int i) { return static_cast<unsigned long>(argv[i + 1] - argv[i] - 1); };
    const iovec line[] = {bytes_of(argv[1], length_of(1)), bytes_of(" ", 1), bytes_of(argv[2], length_of(2)),
                          bytes_of(":\r\n", 3)};
    const long length = static_cast<long>(line[0].iov_len + line[1].iov_len + line[2].iov_len + line[3].iov_len);
    if (system_call(SYS_writev, tag, reinterpret_cast<long>(line), 4) != length || system_call(SYS_close, tag) != 0)
        exit(11);
    exit(0);
}
