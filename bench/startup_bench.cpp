// SPDX-License-Identifier: MIT
// Start-up benchmark: zelpin's whole cost is one process, so this starts whole
// processes, zelpin beside its other build, the floors below it and what a
// user would run instead, thousands of times, and reports their wall time and
// page faults. Commands and folders are interleaved in a shuffled order each
// round, so that a drift of the machine's speed hits all of them alike.
// Instruction counts come from callgrind, which repeats exactly whatever else
// the machine does.
//
//   startup_bench --zelpin=PATH --zelpin-system-libc=PATH --nothing-musl=PATH
//                 --nothing-system-libc=PATH --exit-only=PATH
//                 [--rounds=N] [--report=FILE]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string zelpin;
    std::string zelpin_system_libc;
    std::string nothing_musl;
    std::string nothing_system_libc;
    std::string exit_only;
    int rounds = 2000;
    std::string report = "report.md";
};

struct Command {
    std::string label;
    std::vector<std::string> argv;
    bool writes_tag_file = true;
    bool stdout_to_tag_file = false; // as a shell's "> T" does
};

// The targets compare zelpin with the commands at these places of commands().
enum Place : std::size_t {
    zelpin_at,
    system_libc_at,
    true_at,
    nothing_musl_at,
    nothing_system_libc_at,
    exit_only_at,
};

// A 131,000-byte filename: near the largest single argument that Linux takes.
constexpr std::size_t long_filename_length = 131000;

std::vector<Command> commands(const Options &o, const std::string &filename)
{
    return {
        {"zelpin (musl)", {o.zelpin, filename, "7", "T"}},
        {"zelpin (static glibc)", {o.zelpin_system_libc, filename, "7", "T"}},
        {"/bin/true", {"/bin/true"}, false},
        {"a static musl do-nothing", {o.nothing_musl}, false},
        {"a static glibc do-nothing", {o.nothing_system_libc}, false},
        {"a process that only exits, by system call", {o.exit_only}, false},
        {"/usr/bin/printf '%s %s:\\r\\n' A.TXT 7 > T", {"/usr/bin/printf", "%s %s:\r\n", filename, "7"}, true, true},
        {"sh -c 'printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"'",
         {"/bin/sh", "-c", "printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"", "sh", filename, "7", "T"}},
    };
}

struct Sample {
    double microseconds;
    long minor_faults;
};

struct Outcome {
    int status;
    Sample sample;
};

// Starts argv in the current folder, standard output to /dev/null or to the
// tag file T, and waits for it.
Outcome run(const std::vector<std::string> &words, bool stdout_to_tag_file)
{
    std::vector<char *> argv;
    for (const std::string &word : words)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_to_tag_file)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "T", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + words[0] + ": " + std::strerror(error));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0)
        throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    const auto stop = std::chrono::steady_clock::now();

    const double microseconds = std::chrono::duration<double, std::micro>(stop - start).count();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), {microseconds, usage.ru_minflt}};
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

std::string file_system_name(const fs::path &path)
{
    struct statfs info {};
    if (statfs(path.c_str(), &info) != 0)
        return "unknown";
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

struct Folder {
    std::string label;
    fs::path path;
};

fs::path make_folder(const fs::path &parent)
{
    std::string pattern = (parent / "zelpin-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder in " + parent.string() + ": " + std::strerror(errno));
    return pattern;
}

std::string machine_description()
{
    utsname names{};
    uname(&names);
    std::string cpu = "unknown processor";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::ostringstream out;
    out << cpu << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, " << names.sysname << ' ' << names.release << ' '
        << names.machine;
    return out.str();
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    return date;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

Options parse_options(int argc, char *argv[])
{
    Options o;
    const std::map<std::string, std::string *> paths = {
        {"--zelpin=", &o.zelpin},
        {"--zelpin-system-libc=", &o.zelpin_system_libc},
        {"--nothing-musl=", &o.nothing_musl},
        {"--nothing-system-libc=", &o.nothing_system_libc},
        {"--exit-only=", &o.exit_only},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string name = option.substr(0, option.find('=') + 1);
        const std::string value = option.substr(name.size());
        if (const auto path = paths.find(name); path != paths.end())
            *path->second = fs::absolute(value);
        else if (name == "--rounds=")
            o.rounds = std::stoi(value);
        else if (name == "--report=")
            o.report = fs::absolute(value);
        else
            throw std::invalid_argument("unknown option " + option);
    }
    for (const auto &[name, path] : paths) {
        if (path->empty())
            throw std::invalid_argument(name.substr(0, name.size() - 1) + " is required");
    }
    if (o.rounds < 1)
        throw std::invalid_argument("--rounds must be at least 1");
    return o;
}

// Every command that writes the tag file must write the right one before it
// is timed, or its time means nothing.
void check_tag_files(const std::vector<Folder> &folders, const std::vector<Command> &commands,
                     const std::string &filename)
{
    for (const Folder &folder : folders) {
        fs::current_path(folder.path);
        for (const Command &command : commands) {
            fs::remove("T");
            const Outcome outcome = run(command.argv, command.stdout_to_tag_file);
            if (outcome.status != 0)
                throw std::runtime_error(command.label + " exited with status " + std::to_string(outcome.status));
            std::ifstream tag("T", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(tag)), {});
            if (command.writes_tag_file && bytes != filename + " 7:\r\n")
                throw std::runtime_error(command.label + " did not write the tag file");
        }
    }
}

// A command's samples in one folder, summed up.
struct Summary {
    double median;
    double p10;
    double p90;
    long minor_faults;
};

// summaries[folder][command], from rounds of every command in every folder,
// each round in a new shuffled order.
std::vector<std::vector<Summary>> measure(const std::vector<Folder> &folders, const std::vector<Command> &commands,
                                          int rounds)
{
    std::vector<std::vector<std::vector<Sample>>> samples(folders.size(),
                                                          std::vector<std::vector<Sample>>(commands.size()));
    std::vector<std::pair<std::size_t, std::size_t>> order;
    for (std::size_t f = 0; f < folders.size(); ++f)
        for (std::size_t c = 0; c < commands.size(); ++c)
            order.emplace_back(f, c);
    std::mt19937 random(20261220);
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const auto &[f, c] : order) {
            fs::current_path(folders[f].path);
            samples[f][c].push_back(run(commands[c].argv, commands[c].stdout_to_tag_file).sample);
        }
    }

    std::vector<std::vector<Summary>> summaries(folders.size());
    for (std::size_t f = 0; f < folders.size(); ++f) {
        for (const std::vector<Sample> &runs : samples[f]) {
            std::vector<double> times;
            std::vector<double> faults;
            for (const Sample &s : runs) {
                times.push_back(s.microseconds);
                faults.push_back(static_cast<double>(s.minor_faults));
            }
            summaries[f].push_back({percentile(times, 0.5), percentile(times, 0.1), percentile(times, 0.9),
                                    static_cast<long>(percentile(faults, 0.5))});
        }
    }
    return summaries;
}

// Instructions that callgrind counts for one run, or nothing without valgrind.
std::optional<long long> instructions(const std::vector<std::string> &words)
{
    std::vector<std::string> traced = {"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                       "--log-file=callgrind.log"};
    traced.insert(traced.end(), words.begin(), words.end());
    if (access(traced[0].c_str(), X_OK) != 0 || run(traced, false).status != 0)
        return std::nullopt;
    std::ifstream log("callgrind.log");
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find("Collected : ");
        if (at != std::string::npos)
            return std::stoll(line.substr(at + std::strlen("Collected : ")));
    }
    return std::nullopt;
}

// The size of the program once stripped, as it is installed.
std::uintmax_t stripped_size(const std::string &program)
{
    const fs::path copy = fs::temp_directory_path() / "zelpin-bench-stripped";
    if (run({"/usr/bin/strip", "-o", copy.string(), program}, false).status != 0)
        throw std::runtime_error("cannot strip " + program);
    const std::uintmax_t size = fs::file_size(copy);
    fs::remove(copy);
    return size;
}

class Report {
public:
    void timings(const std::string &folder, const std::vector<Command> &commands, const std::vector<Summary> &summaries)
    {
        out_ << "\nTag file on " << folder << ":\n\n"
             << "| command | median | p10 | p90 | minor faults | median / zelpin's |\n"
             << "|---|---:|---:|---:|---:|---:|\n";
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const Summary &s = summaries[c];
            out_ << "| `" << commands[c].label << "` | " << fixed(s.median, 0) << " | " << fixed(s.p10, 0) << " | "
                 << fixed(s.p90, 0) << " | " << s.minor_faults << " | "
                 << fixed(s.median / summaries[zelpin_at].median, 2) << " |\n";
        }
    }

    void heading(const std::string &text) { out_ << '\n' << text << "\n\n"; }
    void line(const std::string &text) { out_ << text << '\n'; }

    void target(const std::string &what, double measured, double at_most, int decimals)
    {
        if (!targets_started_) {
            out_ << "\nTargets:\n\n| target | measured | |\n|---|---:|---|\n";
            targets_started_ = true;
        }
        out_ << "| " << what << " | " << fixed(measured, decimals) << " | " << (measured <= at_most ? "met" : "missed")
             << " |\n";
    }

    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    bool targets_started_ = false;
};

struct Measurements {
    std::vector<Folder> folders;
    std::vector<Command> short_line;
    std::vector<Command> long_line;
    std::vector<std::vector<Summary>> summaries; // [folder][command]
    std::vector<Summary> long_summaries;         // on tmpfs
    std::optional<long long> zelpin_instructions;
    std::optional<long long> system_libc_instructions;
    std::optional<long long> true_instructions;
    std::optional<long long> long_instructions;
    std::uintmax_t zelpin_size = 0;
    std::uintmax_t system_libc_size = 0;
};

// The commands with a filename of long_filename_length bytes: both builds of
// zelpin, and the floors, given the same argument: a static musl do-nothing,
// which leaves it unread, and a process that only exits.
std::vector<Command> long_line_commands(const Options &options)
{
    const std::vector<Command> all = commands(options, std::string(long_filename_length, 'a'));
    Command nothing = all[nothing_musl_at];
    Command exit_only = all[exit_only_at];
    nothing.argv.push_back(all[zelpin_at].argv[1]);
    exit_only.argv.push_back(all[zelpin_at].argv[1]);
    return {all[zelpin_at], all[system_libc_at], nothing, exit_only};
}

Measurements measure_all(const Options &options, const std::vector<Folder> &folders)
{
    Measurements m;
    m.folders = folders;
    m.short_line = commands(options, "A.TXT");
    m.long_line = long_line_commands(options);
    check_tag_files(folders, m.short_line, "A.TXT");
    check_tag_files({folders[0]}, m.long_line, m.long_line[0].argv[1]);

    m.summaries = measure(folders, m.short_line, options.rounds);
    m.long_summaries = measure({folders[0]}, m.long_line, options.rounds)[0];

    const fs::path start_folder = fs::current_path();
    fs::current_path(folders[0].path);
    m.zelpin_instructions = instructions(m.short_line[zelpin_at].argv);
    m.system_libc_instructions = instructions(m.short_line[system_libc_at].argv);
    m.true_instructions = instructions({"/bin/true"});
    m.long_instructions = instructions(m.long_line[0].argv);
    fs::remove("callgrind.log");
    fs::current_path(start_folder);

    m.zelpin_size = stripped_size(options.zelpin);
    m.system_libc_size = stripped_size(options.zelpin_system_libc);
    return m;
}

void report_targets(Report &report, const Measurements &m)
{
    const std::vector<Summary> &tmpfs = m.summaries[0];
    const double zelpin_median = tmpfs[zelpin_at].median;
    report.target("wall median at most 0.40 times `/bin/true`'s", zelpin_median / tmpfs[true_at].median, 0.40, 2);
    report.target("wall median at most 1.25 times the static musl do-nothing's",
                  zelpin_median / tmpfs[nothing_musl_at].median, 1.25, 2);
    report.target("wall median at most 0.50 times the static glibc build's",
                  zelpin_median / tmpfs[system_libc_at].median, 0.50, 2);
    report.target("at most 10 minor page faults per run", static_cast<double>(tmpfs[zelpin_at].minor_faults), 10, 0);
    report.target("at most 48 KiB stripped, in KiB", static_cast<double>(m.zelpin_size) / 1024, 48, 1);
    report.target("with a long filename, wall median at most 0.60 times the static glibc build's",
                  m.long_summaries[0].median / m.long_summaries[1].median, 0.60, 2);
    if (m.zelpin_instructions && m.true_instructions && m.long_instructions) {
        report.target("at most 0.04 times `/bin/true`'s instructions",
                      static_cast<double>(*m.zelpin_instructions) / static_cast<double>(*m.true_instructions), 0.04, 3);
        report.target("at most 2 extra instructions per byte of filename",
                      static_cast<double>(*m.long_instructions - *m.zelpin_instructions) /
                          static_cast<double>(long_filename_length - std::strlen("A.TXT")),
                      2, 3);
    }
}

void report_instructions(Report &report, const Measurements &m)
{
    if (!m.zelpin_instructions || !m.system_libc_instructions || !m.true_instructions || !m.long_instructions) {
        report.line("\nNo instruction counts: valgrind is not installed.");
        return;
    }
    report.heading("Instructions, counted by callgrind:");
    report.line("| command | instructions |\n|---|---:|");
    report.line("| `zelpin A.TXT 7 T` (musl) | " + std::to_string(*m.zelpin_instructions) + " |");
    report.line("| `zelpin A.TXT 7 T` (static glibc) | " + std::to_string(*m.system_libc_instructions) + " |");
    report.line("| `/bin/true` | " + std::to_string(*m.true_instructions) + " |");
    report.line("| `zelpin` (musl) with a filename of " + std::to_string(long_filename_length) + " bytes | " +
                std::to_string(*m.long_instructions) + " |");
}

std::string report_of(const Options &options, const Measurements &m)
{
    Report report;
    report.line("Start-up benchmark, " + today() + ", " + machine_description() + ".");
    report.line(std::to_string(options.rounds) +
                " runs of each command in each folder, interleaved; wall time in microseconds.");
    for (std::size_t f = 0; f < m.folders.size(); ++f)
        report.timings(m.folders[f].label, m.short_line, m.summaries[f]);
    report.timings("tmpfs, with a filename of " + std::to_string(long_filename_length) + " bytes", m.long_line,
                   m.long_summaries);
    report.heading("Stripped sizes:");
    report.line("| program | bytes |\n|---|---:|");
    report.line("| zelpin (musl) | " + std::to_string(m.zelpin_size) + " |");
    report.line("| zelpin (static glibc) | " + std::to_string(m.system_libc_size) + " |");
    report_targets(report, m);
    report_instructions(report, m);
    return report.text();
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        const Options options = parse_options(argc, argv);
        const std::vector<Folder> folders = {
            {"tmpfs (/dev/shm)", make_folder("/dev/shm")},
            {"the working folder's file system (" + file_system_name(fs::current_path()) + ")",
             make_folder(fs::current_path())}};
        const Measurements measurements = measure_all(options, folders);
        for (const Folder &folder : folders)
            fs::remove_all(folder.path);

        const std::string report = report_of(options, measurements);
        std::cout << report;
        std::ofstream(options.report) << report;
        std::cout << "\nreport written to " << options.report << '\n';
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "startup_bench: " << error.what() << '\n';
        return 1;
    }
}
