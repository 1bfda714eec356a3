// SPDX-License-Identifier: MIT
// Reporting: what the benchmark measured, as the Markdown report it prints.
#pragma once

#include "measure.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Commands timed together, in a balanced order of their own, in one folder.
// An absent command keeps its place, with no summary.
struct Rotation {
    std::string title;
    std::vector<Command> commands;
    int rounds = 0;
    std::vector<std::optional<Summary>> summaries;
};

// The places of the commands in the rotations, which the targets compare.
enum Floor : std::size_t {
    zelpin_at,
    system_libc_at,
    job_limit_at,
    job_musl_at,
    nothing_musl_at,
    nothing_system_libc_at,
    exit_only_at,
};
enum LongLine : std::size_t {
    long_zelpin_at,
    long_system_libc_at,
    long_job_limit_at,
    long_exit_only_at,
};
enum Alternative : std::size_t {
    alternative_zelpin_at, // the musl zelpin, or where it is absent the static glibc one
    printf_at,
    shell_at,
    python_at, // where python3 is installed
};

// A 131,000-byte filename: near the largest single argument that Linux takes.
constexpr std::size_t long_filename_length = 131000;

struct Measurements {
    std::optional<int> processor; // nothing when not pinned
    std::string load_before;      // the load averages of /proc/loadavg
    std::string load_after;
    Rotation floors;         // tag file on tmpfs
    Rotation floors_on_disk; // in the working folder
    Rotation long_line;      // on tmpfs
    Rotation alternatives;   // on tmpfs
    std::optional<long long> zelpin_instructions;
    std::optional<long long> system_libc_instructions;
    std::optional<long long> job_limit_instructions;
    std::optional<long long> long_instructions;
    std::optional<long long> long_system_libc_instructions;
    std::optional<long long> long_job_limit_instructions;
    // The system calls of each of the floors' commands, when strace is
    // installed; none for an absent one.
    std::optional<std::vector<std::vector<std::string>>> floor_calls;
    // Stripped sizes; nothing for an absent program.
    std::optional<std::uintmax_t> zelpin_size;
    std::optional<std::uintmax_t> system_libc_size;
    std::optional<std::uintmax_t> job_limit_size;
};

std::string report_of(const Measurements &m);
