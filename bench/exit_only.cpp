// SPDX-License-Identifier: MIT
// A process that only ends itself, by a raw system call, with no C library and
// no start-up: the limit of what starting any program costs on this machine.

#include "raw_floor.hpp"

extern "C" [[noreturn]] __attribute__((used)) void zelpin_floor_start(long *) { exit_process(0); }
