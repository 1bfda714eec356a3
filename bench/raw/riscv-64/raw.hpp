// SPDX-License-Identifier: MIT
// RISC-V's raw system call and entry, for the floors that have no C library.
#pragma once

// The kernel starts the process with the stack pointer at argc, aligned for a
// call. The linker may turn accesses near __global_pointer$ into ones relative
// to gp, so the stub sets gp, without letting that load itself be relaxed,
// then hands the stack's address to the floor.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    ".option push\n"
    ".option norelax\n"
    "    lla gp, __global_pointer$\n"
    ".option pop\n"
    "    mv a0, sp\n"
    "    call zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long a7 asm("a7") = number;
    register long a0 asm("a0") = first;
    register long a1 asm("a1") = second;
    register long a2 asm("a2") = third;
    register long a3 asm("a3") = fourth;
    asm volatile("ecall" : "+r"(a0) : "r"(a7), "r"(a1), "r"(a2), "r"(a3) : "memory");
    return a0;
}
