// SPDX-License-Identifier: MIT
// AArch64's raw system call and entry, for the floors that have no C library.
#pragma once

// The kernel starts the process with the stack pointer at argc, aligned for a
// call; the stub hands that address to the floor.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    mov x0, sp\n"
    "    bl zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = first;
    register long x1 asm("x1") = second;
    register long x2 asm("x2") = third;
    register long x3 asm("x3") = fourth;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
}
