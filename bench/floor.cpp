// SPDX-License-Identifier: MIT
// The job's limit, on x86-64: a process that makes exactly the system calls of
// `zelpin filename line_number tagname` that do the job, with their flags,
// and nothing else, with no C library and no start-up. It ignores SIGXFSZ
// and SIGPIPE as zelpin does, opens the tag file with zelpin's flags, writes
// the line by one writev of filename, a blank, line_number and ":\r\n",
// closes the file and exits by exit_group, as a C library does. No program
// that does the job can start and end in less.

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>

// The kernel starts the process with the stack pointer at argc, then argv;
// the stub hands that address to floor_start, on a stack aligned for a call.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    mov %rsp, %rdi\n"
    "    and $-16, %rsp\n"
    "    call floor_start\n");

namespace {

long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    long result = 0;
    register long r10 asm("r10") = fourth;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

// The kernel's struct sigaction on x86-64, which rt_sigaction takes.
struct kernel_sigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};
constexpr unsigned long sa_restorer = 0x04000000;

// The return from a signal's handler, which the kernel asks for with
// SA_RESTORER; no handler runs here, but zelpin's C library gives one.
extern "C" void floor_restorer();
asm(".text\n"
    "floor_restorer:\n"
    "    mov $15, %eax\n"
    "    syscall\n");

// Ignores the signal as signal(SIG_IGN) does in zelpin's C library: its
// flags, and the old action read back.
void ignore(int number)
{
    const kernel_sigaction ignored = {SIG_IGN, sa_restorer | SA_RESTART, floor_restorer, 0};
    kernel_sigaction old{};
    system_call(SYS_rt_sigaction, number, reinterpret_cast<long>(&ignored), reinterpret_cast<long>(&old),
                sizeof ignored.mask);
}

// The kernel's O_LARGEFILE on x86-64, which zelpin's C library gives every
// open, and which the C library's header here leaves 0.
constexpr long o_largefile = 0100000;

[[noreturn]] void exit_process(long status)
{
    system_call(SYS_exit_group, status);
    __builtin_unreachable();
}

// writev only reads the bytes; constant, they stay in the program's one
// read-only segment, with no page of data to fault in.
iovec bytes_of(const char *text, unsigned long length) { return {const_cast<char *>(text), length}; }

} // namespace

extern "C" [[noreturn]] __attribute__((used)) void floor_start(long *stack)
{
    const long argc = stack[0];
    char **argv = reinterpret_cast<char **>(stack + 1);
    ignore(SIGXFSZ);
    ignore(SIGPIPE);
    if (argc <= 3)
        exit_process(1);
    const long tag =
        system_call(SYS_open, reinterpret_cast<long>(argv[3]), O_WRONLY | O_CREAT | O_TRUNC | o_largefile, 0666);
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
