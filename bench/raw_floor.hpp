// SPDX-License-Identifier: MIT
// What the raw floors share: the processor's system call and entry, from the
// folder of raw/ that the build chooses for it, and their end.
#pragma once

#include "raw.hpp"

#include <sys/syscall.h>

// Where raw.hpp's entry hands over, with the address of argc on the initial
// stack, where the kernel leaves argc and then argv.
extern "C" [[noreturn]] void zelpin_floor_start(long *stack);

// Ends the process as a C library's exit does, by exit_group.
[[noreturn]] inline void exit_process(long status)
{
    system_call(SYS_exit_group, status);
    __builtin_unreachable();
}
