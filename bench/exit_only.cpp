// SPDX-License-Identifier: MIT
// A process that only ends itself, by a raw system call, with no C library and
// no start-up: the limit of what starting any program costs on this machine.
// It ends as a C library's exit does, by exit_group.

extern "C" [[noreturn]] void _start()
{
#if defined(__x86_64__)
    asm volatile("syscall" : : "a"(231), "D"(0)); // exit_group(0)
#elif defined(__aarch64__)
    register long number asm("x8") = 94; // exit_group
    register long status asm("x0") = 0;
    asm volatile("svc #0" : : "r"(number), "r"(status));
#else
#error "no raw exit for this processor"
#endif
    __builtin_unreachable();
}
