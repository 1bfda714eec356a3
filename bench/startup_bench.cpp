// SPDX-License-Identifier: MIT
// Start-up benchmark: zelpin's whole cost is one process, so this starts whole
// processes thousands of times and reports their wall time and page faults:
// zelpin beside the job's limit, a process that makes its system calls and
// nothing else, and the floors below it; then, in a rotation of their own,
// zelpin beside what a user would run instead. The timing process and the
// commands it starts stay on one processor, and each rotation runs its
// commands in a balanced order (measure.hpp), so that no command always runs
// after the same one and a drift of the machine's speed hits all of them
// alike. Instruction counts come from callgrind, which repeats exactly
// whatever else the machine does; strace names the system calls.
//
// Where the build has no musl, --musl-absent=REASON stands for the three musl
// programs; where no raw system calls are written for the processor,
// --raw-floors-absent=REASON for the job's limit and the process that only
// exits. The report shows their rows absent, with the reason, and where the
// musl zelpin is absent compares the rest with the static glibc one.
//
//   startup_bench (--zelpin=PATH --job-musl=PATH --nothing-musl=PATH
//                  | --musl-absent=REASON)
//                 --zelpin-system-libc=PATH --nothing-system-libc=PATH
//                 (--job-limit=PATH --exit-only=PATH | --raw-floors-absent=REASON)
//                 [--rounds=N] [--processor=N|last|none] [--report=FILE]

#include "measure.hpp"
#include "report.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string zelpin;
    std::string zelpin_system_libc;
    std::string job_limit;
    std::string job_musl;
    std::string nothing_musl;
    std::string nothing_system_libc;
    std::string exit_only;
    std::optional<std::string> musl_absent; // why the build has no musl programs, where it has none
    std::optional<std::string> raw_floors_absent;
    int rounds = 2000;
    bool pinned = true;
    std::optional<int> processor; // when pinned; if not given, the last one allowed
    std::string report = "report.md";
};

Options parse_options(int argc, char *argv[])
{
    Options o;
    // Each program's path, with the option that says why it is absent, if any
    // may.
    struct Path {
        std::string *value;
        std::optional<std::string> *absent_because;
    };
    const std::map<std::string, Path> paths = {
        {"--zelpin=", {&o.zelpin, &o.musl_absent}},
        {"--zelpin-system-libc=", {&o.zelpin_system_libc, nullptr}},
        {"--job-limit=", {&o.job_limit, &o.raw_floors_absent}},
        {"--job-musl=", {&o.job_musl, &o.musl_absent}},
        {"--nothing-musl=", {&o.nothing_musl, &o.musl_absent}},
        {"--nothing-system-libc=", {&o.nothing_system_libc, nullptr}},
        {"--exit-only=", {&o.exit_only, &o.raw_floors_absent}},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string name = option.substr(0, option.find('=') + 1);
        const std::string value = option.substr(name.size());
        if (const auto path = paths.find(name); path != paths.end())
            *path->second.value = fs::absolute(value);
        else if (name == "--musl-absent=")
            o.musl_absent = value;
        else if (name == "--raw-floors-absent=")
            o.raw_floors_absent = value;
        else if (name == "--rounds=")
            o.rounds = std::stoi(value);
        else if (name == "--processor=") {
            o.pinned = value != "none";
            if (o.pinned && value != "last")
                o.processor = std::stoi(value);
        } else if (name == "--report=")
            o.report = fs::absolute(value);
        else
            throw std::invalid_argument("unknown option " + option);
    }
    for (const auto &[name, path] : paths) {
        const std::string option = name.substr(0, name.size() - 1);
        const bool absent = path.absent_because != nullptr && path.absent_because->has_value();
        if (path.value->empty() && !absent)
            throw std::invalid_argument(option + " is required");
        if (!path.value->empty() && absent)
            throw std::invalid_argument(option + " names a program that is said to be absent");
    }
    if (o.rounds < 1)
        throw std::invalid_argument("--rounds must be at least 1");
    return o;
}

// A command that runs program with arguments, and writes the tag file when
// given the job's; or, where absent_because says why, a row with no program.
Command command(const std::string &label, const std::string &program, const std::vector<std::string> &arguments,
                const std::optional<std::string> &absent_because = std::nullopt)
{
    Command c{label, {}, !arguments.empty()};
    c.absent_because = absent_because;
    if (!absent_because) {
        c.argv.push_back(program);
        c.argv.insert(c.argv.end(), arguments.begin(), arguments.end());
    }
    return c;
}

// zelpin and the floors below it, at the places of Floor, given the arguments
// that zelpin is given; the do-nothing floors and the process that only
// exits are given none.
std::vector<Command> floors(const Options &o, const std::string &filename)
{
    const std::vector<std::string> job = {filename, "7", "T"};
    return {
        command("zelpin (musl)", o.zelpin, job, o.musl_absent),
        command("zelpin (static glibc)", o.zelpin_system_libc, job),
        command("the job's limit: its system calls alone, raw", o.job_limit, job, o.raw_floors_absent),
        command("the job's system calls through musl, no stdio", o.job_musl, job, o.musl_absent),
        command("a static musl do-nothing", o.nothing_musl, {}, o.musl_absent),
        command("a static glibc do-nothing", o.nothing_system_libc, {}),
        command("a process that only exits, by system call", o.exit_only, {}, o.raw_floors_absent),
    };
}

// The commands at the places of LongLine, with a filename of
// long_filename_length bytes; the process that only exits is given it too.
std::vector<Command> long_line_commands(const Options &o, const std::string &filename)
{
    const std::vector<Command> all = floors(o, filename);
    Command exit_only = all[exit_only_at];
    if (!exit_only.absent_because)
        exit_only.argv.push_back(filename);
    return {all[zelpin_at], all[system_libc_at], all[job_limit_at], exit_only};
}

// What a user would run instead, beside zelpin, at the places of Alternative:
// the musl zelpin, or where the build has none, the static glibc one.
std::vector<Command> alternatives(const Options &o)
{
    const std::vector<Command> all = floors(o, "A.TXT");
    std::vector<Command> commands = {
        all[o.musl_absent ? system_libc_at : zelpin_at],
        {"/usr/bin/printf '%s %s:\\r\\n' A.TXT 7 > T", {"/usr/bin/printf", "%s %s:\r\n", "A.TXT", "7"}, true, true},
        {"sh -c 'printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"' sh A.TXT 7 T",
         {"/bin/sh", "-c", "printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"", "sh", "A.TXT", "7", "T"}},
    };
    const std::string python = "/usr/bin/python3";
    const std::string line = "import sys; open(sys.argv[3], \"w\", newline=\"\").write(\"%s %s:\\r\\n\" % "
                             "(sys.argv[1], sys.argv[2]))";
    if (access(python.c_str(), X_OK) == 0)
        commands.push_back({"python3 -c '" + line + "' A.TXT 7 T", {python, "-c", line, "A.TXT", "7", "T"}});
    return commands;
}

// A folder of its own for the tag files, in parent, removed with its files
// when done with, or when the benchmark fails.
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path &parent)
    {
        std::string pattern = (parent / "zelpin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in " + parent.string() + ": " + std::strerror(errno));
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

std::string load_average()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    file >> one >> five >> fifteen;
    return one + ", " + five + ", " + fifteen;
}

// Checks the tag line that the commands given filename write in folder, then
// times them there; the absent ones keep their places, with no summary.
Rotation rotation(const std::string &title, const fs::path &folder, const std::string &filename,
                  std::vector<Command> commands, int rounds)
{
    fs::current_path(folder);
    std::vector<Command> present;
    for (const Command &command : commands) {
        if (!command.absent_because)
            present.push_back(command);
    }
    check_tag_file(present, filename + " 7:\r\n");
    const std::vector<Summary> measured = measure(present, rounds);
    std::vector<std::optional<Summary>> summaries;
    auto next = measured.begin();
    for (const Command &command : commands)
        summaries.push_back(command.absent_because ? std::nullopt : std::optional<Summary>(*next++));
    return {title, std::move(commands), whole_cycles(present.size(), rounds), summaries};
}

std::optional<long long> instructions_of(const Command &command)
{
    return command.absent_because ? std::nullopt : instructions(command.argv);
}

std::optional<std::uintmax_t> stripped_size_of(const Command &command)
{
    return command.absent_because ? std::nullopt : std::optional<std::uintmax_t>(stripped_size(command.argv[0]));
}

// What callgrind and strace tell of one run of each, on tmpfs.
void trace(Measurements &m)
{
    m.zelpin_instructions = instructions_of(m.floors.commands[zelpin_at]);
    m.system_libc_instructions = instructions_of(m.floors.commands[system_libc_at]);
    m.job_limit_instructions = instructions_of(m.floors.commands[job_limit_at]);
    m.long_instructions = instructions_of(m.long_line.commands[long_zelpin_at]);
    m.long_system_libc_instructions = instructions_of(m.long_line.commands[long_system_libc_at]);
    m.long_job_limit_instructions = instructions_of(m.long_line.commands[long_job_limit_at]);
    // An absent command keeps its place, with no calls.
    std::vector<std::vector<std::string>> calls;
    for (const Command &command : m.floors.commands) {
        if (command.absent_because) {
            calls.emplace_back();
        } else if (const auto names = system_calls(command.argv)) {
            calls.push_back(*names);
        } else {
            return;
        }
    }
    m.floor_calls = calls;
}

Measurements measure_all(const Options &options)
{
    Measurements m;
    if (options.pinned)
        m.processor = pin_to_processor(options.processor);
    m.load_before = load_average();
    const fs::path start_folder = fs::current_path();
    const ScratchFolder scratch_tmpfs("/dev/shm");
    const ScratchFolder scratch_disk(start_folder);
    const fs::path &tmpfs = scratch_tmpfs.path();
    const fs::path &disk = scratch_disk.path();

    const std::string filename = "A.TXT";
    const std::string long_filename(long_filename_length, 'a');
    m.floors = rotation("The job's limit and the floors, tag file on tmpfs (/dev/shm)", tmpfs, filename,
                        floors(options, filename), options.rounds);
    m.floors_on_disk =
        rotation("The same, tag file on the working folder's file system (" + file_system_name(start_folder) + ")",
                 disk, filename, floors(options, filename), options.rounds);
    m.long_line = rotation("With a filename of " + std::to_string(long_filename_length) + " bytes, on tmpfs", tmpfs,
                           long_filename, long_line_commands(options, long_filename), options.rounds);
    m.alternatives = rotation("What a user would run instead, in a rotation of their own with zelpin, on tmpfs", tmpfs,
                              filename, alternatives(options), options.rounds);
    m.load_after = load_average();
    fs::current_path(tmpfs);
    trace(m);

    fs::current_path(start_folder);
    m.zelpin_size = stripped_size_of(m.floors.commands[zelpin_at]);
    m.system_libc_size = stripped_size_of(m.floors.commands[system_libc_at]);
    m.job_limit_size = stripped_size_of(m.floors.commands[job_limit_at]);
    return m;
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        const Options options = parse_options(argc, argv);
        const Measurements measurements = measure_all(options);
        const std::string report = report_of(measurements);
        std::cout << report;
        std::ofstream(options.report) << report;
        std::cout << "\nreport written to " << options.report << '\n';
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "startup_bench: " << error.what() << '\n';
        return 1;
    }
}
