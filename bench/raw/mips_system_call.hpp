// SPDX-License-Identifier: MIT
// MIPS's raw system call, the same in its 32-bit (o32) and 64-bit (n64)
// ABIs: the number in v0, the arguments in a0 to a3, the result in v0.
#pragma once

// The kernel marks a failure in a3 and returns the error number positive;
// the floors, as the kernel's other entries, take it negative. A system call
// may change the temporaries, and hi and lo where the processor has them:
// release 6 has neither, and its compiler refuses to hear of them.
#if defined(__mips_isa_rev) && __mips_isa_rev >= 6
#define ZELPIN_MIPS_HI_LO
#else
#define ZELPIN_MIPS_HI_LO , "hi", "lo"
#endif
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
                 : "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25",
                   "memory" ZELPIN_MIPS_HI_LO);
    return a3 != 0 ? -v0 : v0;
}
