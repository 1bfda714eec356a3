// SPDX-License-Identifier: MIT
// 32-bit arm's raw system call (EABI) and entry, for the floors that have no C
// library. The number goes in r7, which Thumb code keeps as its frame
// pointer: the floors are built without one.
#pragma once

// The kernel starts the process with the stack pointer at argc, aligned for a
// call; the stub hands that address to the floor, in Thumb or arm code alike.
asm(".text\n"
    ".global _start\n"
    ".type _start, %function\n"
    "_start:\n"
    "    mov r0, sp\n"
    "    bl zelpin_floor_start\n");

inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = first;
    register long r1 asm("r1") = second;
    register long r2 asm("r2") = third;
    register long r3 asm("r3") = fourth;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3) : "memory");
    return r0;
}
