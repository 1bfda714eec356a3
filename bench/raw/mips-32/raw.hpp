// SPDX-License-Identifier: MIT
// 32-bit MIPS's entry (o32) and raw system call, for the floors that have no
// C library.
#pragma once

#include "../mips_system_call.hpp"

// The kernel starts the process with the stack pointer at argc. The stub
// hands that address to the floor, on a stack aligned for a call with the 16
// bytes that o32 keeps for a callee's arguments, and calls it through t9, from
// which position-independent code finds its global pointer: t9 is set to the
// floor's address as the static program is linked, not through the global
// offset table, which needs that pointer.
asm(".text\n"
    ".global __start\n"
    ".set push\n"
    ".set reorder\n"
    "__start:\n"
    "    move $a0, $sp\n"
    "    li $t0, -16\n"
    "    and $sp, $sp, $t0\n"
    "    addiu $sp, $sp, -16\n"
    "    lui $t9, %hi(zelpin_floor_start)\n"
    "    addiu $t9, $t9, %lo(zelpin_floor_start)\n"
    "    jalr $t9\n"
    ".set pop\n");
