// SPDX-License-Identifier: MIT
// s390x's raw system call and entry, for the floors that have no C library.
#pragma once

// The kernel starts the process with the stack pointer, r15, at argc. The
// stub hands that address to the floor, below it the 160 bytes that a called
// function may store its caller's registers in, and a back chain of zero
// that ends the chain of frames.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    lgr %r2, %r15\n"
    "    aghi %r15, -160\n"
    "    xc 0(8,%r15), 0(%r15)\n"
    "    brasl %r14, zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = first;
    register long r3 asm("r3") = second;
    register long r4 asm("r4") = third;
    register long r5 asm("r5") = fourth;
    asm volatile("svc 0" : "+r"(r2) : "r"(r1), "r"(r3), "r"(r4), "r"(r5) : "memory");
    return r2;
}
