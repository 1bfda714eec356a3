// SPDX-License-Identifier: MIT
// 64-bit MIPS's raw system call (n64) and entry, for the floors that have no
// C library.
#pragma once

// The kernel starts the process with the stack pointer at argc. The stub
// hands that address to the floor, on a stack aligned for a call, and calls it
// through t9, from which position-independent code finds its global pointer:
// t9 is set to the floor's address as the static program is linked, not
// through the global offset table, which needs that pointer.
asm(".text\n"
    ".global __start\n"
    ".set push\n"
    ".set reorder\n"
    "__start:\n"
    "    move $a0, $sp\n"
    "    li $t0, -16\n"
    "    and $sp, $sp, $t0\n"
    "    lui $t9, %highest(zelpin_floor_start)\n"
    "    daddiu $t9, $t9, %higher(zelpin_floor_start)\n"
    "    dsll $t9, $t9, 16\n"
    "    daddiu $t9, $t9, %hi(zelpin_floor_start)\n"
    "    dsll $t9, $t9, 16\n"
    "    daddiu $t9, $t9, %lo(zelpin_floor_start)\n"
    "    jalr $t9\n"
    ".set pop\n");

// The kernel marks a failure in a3 and returns the error number positive;
// the floors, as the kernel's other entries, take it negative. A system call
// may change the temporaries, hi and lo.
inline long system_call(long number, long first, long second = 0, long third = 0, long fourth = 0)
{
    register long v0 asm("$2") = number;
    register long a0 asm("$4") = first;
    register long a1 asm("$5") = second;
    register long a2 asm("$6") = third;
    register long a3 asm("$7") = fourth;
    asm volatile("syscall"
                 : "+r"(v0), "+r"(a3)
                 : "r"(a0), "r"(a1), "r"(a2)
                 : "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
                   "memory");
    return a3 != 0 ? -v0 : v0;
}
