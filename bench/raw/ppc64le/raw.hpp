// SPDX-License-Identifier: MIT
// Little-endian 64-bit PowerPC's raw system call and entry (ELFv2), for the
// floors that have no C library.
#pragma once

// The kernel starts the process with the stack pointer, r1, at argc, and
// leaves r2, the TOC pointer through which the floor reaches its constants,
// unset. The stub sets r2 from its own address, hands the stack's address to
// the floor, and gives it a minimal frame, aligned, with a back chain of zero
// that ends the chain of frames.
asm(".text\n"
    ".global _start\n"
    "_start:\n"
    "    bl 1f\n"
    "1:  mflr 12\n"
    "    addis 2, 12, .TOC.-1b@ha\n"
    "    addi 2, 2, .TOC.-1b@l\n"
    "    mr 3, 1\n"
    "    clrrdi 1, 1, 4\n"
    "    li 0, 0\n"
    "    stdu 0, -32(1)\n"
    "    bl zelpin_floor_start\n"
    "    nop\n");

// sc marks a failure in cr0's summary-overflow bit and returns the error
// number positive; the floors, as the kernel's other entries, take it negative.
inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = first;
    register long r4 asm("r4") = second;
    register long r5 asm("r5") = third;
    register long r6 asm("r6") = fourth;
    asm volatile("sc\n"
                 "bns+ 1f\n"
                 "neg %1, %1\n"
                 "1:"
                 : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6)
                 :
                 : "r7", "r8", "r9", "r10", "r11", "r12", "cr0", "ctr", "xer", "memory");
    return r3;
}
