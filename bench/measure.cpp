// SPDX-License-Identifier: MIT
#include "measure.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The status of a child that could not start its command, as a shell's.
constexpr int cannot_start = 127;

// vfork and execve, not posix_spawn: glibc's posix_spawn asks for each of the
// 64 signals' actions in the child and maps it a stack, which adds some 100 µs
// to every command here and so brings every ratio nearer 1. Standard output is
// left as it is, since no command writes it but the one whose "> T" the
// benchmark does for it, as a shell would. The child runs on this function's
// frame until it execs, so nothing of the caller's may live here across vfork:
// the function is never inlined, and its caller keeps the start time.
[[gnu::noinline]] pid_t start_command(char *const argv[], bool stdout_to_tag_file)
{
    // vfork holds the parent until the child execs or exits, and the two share memory meanwhile,
    // so the child does nothing here but system calls on values made ready beforehand.
    const pid_t pid = vfork();
    if (pid == 0) {
        if (stdout_to_tag_file) {
            const int tag = open("T", O_WRONLY | O_CREAT | O_TRUNC, 0666);
            // The child leaves by _exit, since exit would run the parent's exit handlers and flush
            // its streams in the memory they share.
            if (tag < 0 || dup2(tag, STDOUT_FILENO) < 0)
                _exit(cannot_start);
            close(tag);
        }
        // execve searches no PATH, so the first word of a command must be a path to the program.
        execve(argv[0], argv, environ);
        _exit(cannot_start);
    }
    return pid;
}

} // namespace

Outcome run(const std::vector<std::string> &words, bool stdout_to_tag_file)
{
    // The pointers borrow the strings of words, which outlive the child's exec. The array is
    // filled before the clock starts, so that its allocations are not timed.
    std::vector<char *> argv;
    for (const std::string &word : words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = start_command(argv.data(), stdout_to_tag_file);
    if (pid < 0)
        throw std::runtime_error(std::string("vfork: ") + std::strerror(errno));
    int status = 0;
    rusage usage{};
    // wait4 and not waitpid, since it also gives the resource usage of this one child. The clock
    // stops only once the child is reaped, so the time covers start, run and end.
    if (wait4(pid, &status, 0, &usage) < 0)
        throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    const auto stop = std::chrono::steady_clock::now();

    const double microseconds = std::chrono::duration<double, std::micro>(stop - start).count();
    // A death by signal is told as a shell tells it: SIGKILL, signal 9, gives 137.
    const int outcome = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A command that itself exits with 127 is taken for one that could not start. Any other status
    // goes back to the caller to judge.
    if (outcome == cannot_start)
        throw std::runtime_error("cannot start " + words[0]);
    return {outcome, {microseconds, usage.ru_minflt}};
}

int pin_to_processor(std::optional<int> processor)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        throw std::runtime_error(std::string("sched_getaffinity: ") + std::strerror(errno));
    if (!processor) {
        // The loop does not stop at the first match, so the highest processor allowed wins: of 0,
        // 2 and 5 it takes 5.
        for (int p = 0; p < CPU_SETSIZE; ++p) {
            if (CPU_ISSET(p, &allowed))
                processor = p;
        }
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(*processor, &one);
    // The affinity set here passes to children through vfork and execve, so this must come before
    // the commands that are to be held to the processor.
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        throw std::runtime_error("cannot run on processor " + std::to_string(*processor) + ": " + std::strerror(errno));
    return *processor;
}

std::vector<std::vector<std::size_t>> balanced_orders(std::size_t n)
{
    // The first row is 0, 1, n-1, 2, n-2, ...; row r adds r to each, modulo n.
    std::vector<std::size_t> first;
    // Odd places count up from 1 and even ones down from n-1: n = 4 gives 0, 1, 3, 2 and n = 5
    // gives 0, 1, 4, 2, 3.
    for (std::size_t j = 0; j < n; ++j)
        first.push_back(j == 0 ? 0 : j % 2 == 1 ? (j + 1) / 2 : n - j / 2);
    std::vector<std::vector<std::size_t>> rows;
    for (std::size_t r = 0; r < n; ++r) {
        std::vector<std::size_t> row;
        // For n = 4, row 1 is 1, 2, 0, 3. The shift keeps the steps between neighbours, modulo n,
        // so each row follows a command by different ones.
        for (const std::size_t command : first)
            row.push_back((command + r) % n);
        rows.push_back(row);
    }
    // With n odd, the n rows balance the places but not which command follows which; their mirrors
    // make up for it. So 4 commands have 4 rows, but 5 have 10.
    if (n % 2 == 1) {
        for (std::size_t r = 0; r < n; ++r)
            rows.emplace_back(rows[r].rbegin(), rows[r].rend());
    }
    return rows;
}

void check_tag_file(const std::vector<Command> &commands, const std::string &line)
{
    for (const Command &command : commands) {
        // A file left by the command before could pass for this one's, so each starts without T.
        // Removing a file that is not there is no error.
        fs::remove("T");
        const Outcome outcome = run(command.argv, command.stdout_to_tag_file);
        if (outcome.status != 0)
            throw std::runtime_error(command.label + " exited with status " + std::to_string(outcome.status));
        std::ifstream tag("T", std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration. A file that
        // could not be opened reads as no bytes, and so fails against any line that is not empty.
        const std::string bytes((std::istreambuf_iterator<char>(tag)), {});
        if (command.writes_tag_file && bytes != line)
            throw std::runtime_error(command.label + " did not write the tag line");
    }
}

namespace {

double percentile(std::vector<double> values, double p)
{
    // Sorts its own copy and takes the nearest rank, without interpolation: of 10 values, p = 0.1
    // gives index 0.9, rounded to 1, the second smallest. There must be at least one value, or
    // size() - 1 wraps round.
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)))];
}

} // namespace

int whole_cycles(std::size_t commands, int rounds)
{
    const int rows = static_cast<int>(balanced_orders(commands).size());
    // Rounds up to a multiple of the rows: 25 rounds of 5 commands, which have 10 rows, become 30.
    // There must be at least one command, since none would give no rows to divide by.
    return (rounds + rows - 1) / rows * rows;
}

std::vector<Summary> measure(const std::vector<Command> &commands, int rounds)
{
    const std::vector<std::vector<std::size_t>> orders = balanced_orders(commands.size());
    std::vector<std::vector<Sample>> samples(commands.size());
    const int all_rounds = whole_cycles(commands.size(), rounds);
    for (int round = 0; round < all_rounds; ++round) {
        // Samples are filed by command and not by place in the round, so the summaries come out in
        // the order of commands. The exit status is dropped here; check_tag_file is where it is
        // judged.
        for (const std::size_t c : orders[static_cast<std::size_t>(round) % orders.size()])
            samples[c].push_back(run(commands[c].argv, commands[c].stdout_to_tag_file).sample);
    }

    std::vector<Summary> summaries;
    for (const std::vector<Sample> &runs : samples) {
        std::vector<double> times;
        // Counts go through double only to share percentile, which picks one of them and never
        // averages, so the cast back to long loses nothing.
        std::vector<double> faults;
        for (const Sample &s : runs) {
            times.push_back(s.microseconds);
            faults.push_back(static_cast<double>(s.minor_faults));
        }
        // Whole microseconds, so that the report's differences add up to what
        // its tables show.
        summaries.push_back({std::round(percentile(times, 0.5)), std::round(percentile(times, 0.1)),
                             std::round(percentile(times, 0.9)), static_cast<long>(percentile(faults, 0.5))});
    }
    return summaries;
}

std::optional<long long> instructions(const std::vector<std::string> &words)
{
    std::vector<std::string> traced = {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                       "--log-file=callgrind.log"};
    traced.insert(traced.end(), words.begin(), words.end());
    std::optional<long long> count;
    // access comes first because run throws when a command cannot start. A run that ends with
    // another status than 0 leaves the count empty.
    if (access(traced[0].c_str(), X_OK) == 0 && run(traced, false).status == 0) {
        std::ifstream log("callgrind.log");
        // The first match ends the loop, and stoll reads the digits up to the first other
        // character.
        for (std::string line; std::getline(log, line) && !count;) {
            const auto at = line.find("Collected : ");
            if (at != std::string::npos)
                count = std::stoll(line.substr(at + std::strlen("Collected : ")));
        }
    }
    fs::remove("callgrind.log");
    return count;
}

std::optional<std::vector<std::string>> system_calls(const std::vector<std::string> &words)
{
    std::vector<std::string> traced = {"/usr/bin/strace", "-qq", "-o", "strace.log"};
    traced.insert(traced.end(), words.begin(), words.end());
    // strace exits with the status of the command it traces, so a failing command also gives
    // nothing.
    if (access(traced[0].c_str(), X_OK) != 0 || run(traced, false).status != 0)
        return std::nullopt;
    std::vector<std::string> names;
    std::ifstream log("strace.log");
    for (std::string line; std::getline(log, line);) {
        // A line without a parenthesis, such as one that tells of a signal, makes find return npos
        // and name the whole line; the test below then skips it.
        const std::string name = line.substr(0, line.find('('));
        if (name != line && name != "execve")
            names.push_back(name);
    }
    fs::remove("strace.log");
    return names;
}

std::uintmax_t stripped_size(const std::string &program)
{
    const fs::path copy = fs::temp_directory_path() / "zelpin-bench-stripped";
    // strip writes to a copy, so the program that is being measured stays as it was built.
    if (run({"/usr/bin/strip", "-o", copy.string(), program}, false).status != 0)
        throw std::runtime_error("cannot strip " + program);
    const std::uintmax_t size = fs::file_size(copy);
    fs::remove(copy);
    return size;
}

std::string file_system_name(const fs::path &path)
{
    struct statfs info {};
    if (statfs(path.c_str(), &info) != 0)
        return "unknown";
    // The type of f_type differs between processors. Unsigned, a number with its top bit set, as
    // btrfs's, still matches where the field is a signed 32-bit one.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994UL:
        return "tmpfs";
    case 0xEF53UL:
        return "ext4";
    case 0x794C7630UL:
        return "overlayfs";
    case 0x58465342UL:
        return "xfs";
    case 0x9123683EUL:
        return "btrfs";
    default: {
        std::ostringstream hex;
        hex << "type 0x" << std::hex << info.f_type;
        return hex.str();
    }
    }
}
