// SPDX-License-Identifier: MIT
// Measuring: starting whole processes, timing them in a balanced order, and
// what callgrind, strace and strip tell of one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct Command {
    std::string label;
    std::vector<std::string> argv;
    bool writes_tag_file = true;
    bool stdout_to_tag_file = false; // as a shell's "> T" does
    // Why the build has no such program, when it has none: the report shows
    // its row absent, and nothing runs it.
    std::optional<std::string> absent_because{};
};

struct Sample {
    double microseconds;
    long minor_faults;
};

struct Outcome {
    int status;
    Sample sample;
};

// Starts argv in the current folder, standard output to the tag file T or
// left as it is, and waits for it.
Outcome run(const std::vector<std::string> &words, bool stdout_to_tag_file);

// Keeps this process, and so every command it starts, on one processor: the
// one given, or the last of those it may run on. Returns the processor.
int pin_to_processor(std::optional<int> processor);

// The orders of the commands 0 to n-1 in the rounds of one cycle: the rows of
// a balanced Latin square (Williams's design, with each row's mirror when n is
// odd). Within a cycle each command runs at each place in the round equally
// often, and right after each other command equally often.
std::vector<std::vector<std::size_t>> balanced_orders(std::size_t n);

// Every command that writes the tag file must write the line before it is
// timed, or its time means nothing: runs each once in the current folder.
void check_tag_file(const std::vector<Command> &commands, const std::string &line);

// A command's samples, summed up: times in whole microseconds.
struct Summary {
    double median;
    double p10;
    double p90;
    long minor_faults; // median
};

// Runs the commands rounds times each in the current folder, rounds rounded
// up to whole cycles of balanced_orders, and sums up each one's samples.
std::vector<Summary> measure(const std::vector<Command> &commands, int rounds);

// How many rounds measure makes of the commands.
int whole_cycles(std::size_t commands, int rounds);

// Instructions that callgrind counts for one run, or nothing without valgrind.
std::optional<long long> instructions(const std::vector<std::string> &words);

// The names of the system calls of one run after its execve, in order, as
// strace shows them, or nothing without strace.
std::optional<std::vector<std::string>> system_calls(const std::vector<std::string> &words);

// The size of the program once stripped, as it is installed.
std::uintmax_t stripped_size(const std::string &program);

// The name of the file system that holds path: tmpfs, ext4 and the like.
std::string file_system_name(const std::filesystem::path &path);
