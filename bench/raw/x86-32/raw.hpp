// SPDX-License-Identifier: MIT
// i386's raw system call and entry, for the floors that have no C library.
// int 0x80 is the entry every kernel has, where a C library goes through the
// vDSO's __kernel_vsyscall, which it must first find in the auxiliary vector.
#pragma once

// The kernel starts the process with the stack pointer at argc; the stub
// pushes that address as the floor's argument, on a stack aligned for a call.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    mov %esp, %eax\n"
    "    and $-16, %esp\n"
    "    sub $12, %esp\n"
    "    push %eax\n"
    "    call zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(first), "c"(second), "d"(third), "S"(fourth) : "memory");
    return result;
}
