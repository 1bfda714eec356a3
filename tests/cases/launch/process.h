// SPDX-License-Identifier: MIT
// Starting the program as a child process of this machine, directly or
// under a launcher such as an emulator or Wine.
#ifndef ZELPIN_TESTS_PROCESS_H
#define ZELPIN_TESTS_PROCESS_H

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../launcher.h"

struct Process {
    std::string program;
    std::string launcher; // started with this one, if any
    bool without_address_randomization = false;
};

// What the case asks of the child beyond its arguments: the rights and limits
// it starts with.
struct Setup {
    bool bound_by_mode_bits = false; // as root is not
    std::optional<rlim_t> descriptor_limit;
    std::optional<rlim_t> file_size_limit;
    // Standard error on a file of this many bytes, appended to, instead of a
    // pipe; what the program adds to it is its standard error.
    std::optional<std::uintmax_t> standard_error_file_size;
    // Standard error a pipe whose reader is gone before the program starts.
    bool standard_error_reader_gone = false;
    // A FIFO at this path below the folder, whose reader goes once the
    // program has opened it.
    std::optional<std::string> fifo_reader_gone;
};

// Runs the program once in cwd with exactly these arguments after its name,
// with standard input empty and standard output and error caught.
Outcome run_process(const Process &process, const std::vector<std::string> &args, const std::filesystem::path &cwd,
                    const Setup &setup = {});

// In a child about to exec: what it execs is bound by mode bits as any user
// is, root too.
void give_up_overriding_mode_bits();

// Ends a child that cannot become the program, saying why.
[[noreturn]] void child_fails(const char *what);

// Runs each case in a fresh folder of its own, set up as the case needs.
std::vector<Result> run_each_in_its_folder(const Process &process, const std::vector<Case> &cases);

#endif
