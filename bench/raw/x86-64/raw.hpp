// SPDX-License-Identifier: MIT
// x86-64's raw system call and entry, for the floors that have no C library.
#pragma once

// The kernel starts the process with the stack pointer at argc; the stub
// hands that address to the floor, on a stack aligned for a call.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    mov %rsp, %rdi\n"
    "    and $-16, %rsp\n"
    "    call zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long r10 asm("r10") = fourth;
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}
