// Start-up benchmark: zelpin's whole cost is one process, so this starts whole
// processes, zelpin beside what a user would run instead, thousands of times,
// and reports their wall time and page faults. Commands and folders are
// interleaved in a shuffled order each round, so that a drift of the
// machine's speed hits all of them alike. Instruction counts come from
// callgrind, which repeats exactly whatever else the machine does.
//
//   startup_bench --zelpin=PATH --nothing=PATH [--rounds=N] [--report=FILE]
//
// --nothing names a do-nothing program linked statically with zelpin's
// toolchain: the floor of what any program built with it can cost.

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
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

struct Command {
    std::string label;
    std::vector<std::string> argv;
    bool writes_tag_file = true;
    bool stdout_to_tag_file = false; // as a shell's "> T" does
};

struct Sample {
    double microseconds;
    long minor_faults;
};

struct Folder {
    std::string label;
    fs::path path;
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

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string verdict(bool met) { return met ? "met" : "missed"; }

} // namespace

int main(int argc, char *argv[])
{
    std::string zelpin;
    std::string nothing;
    int rounds = 2000;
    std::string report_path = "report.md";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const auto value = option.substr(option.find('=') + 1);
        if (option.rfind("--zelpin=", 0) == 0)
            zelpin = fs::absolute(value);
        else if (option.rfind("--nothing=", 0) == 0)
            nothing = fs::absolute(value);
        else if (option.rfind("--rounds=", 0) == 0)
            rounds = std::stoi(value);
        else if (option.rfind("--report=", 0) == 0)
            report_path = fs::absolute(value);
        else {
            std::cerr << "usage: startup_bench --zelpin=PATH --nothing=PATH [--rounds=N] [--report=FILE]\n";
            return 2;
        }
    }
    if (zelpin.empty() || nothing.empty() || rounds < 1) {
        std::cerr << "startup_bench: --zelpin and --nothing are required, --rounds at least 1\n";
        return 2;
    }

    // The targets compare zelpin with the commands at these places.
    enum : std::size_t { zelpin_at, true_at, floor_at };
    const std::vector<Command> commands = {
        {"zelpin A.TXT 7 T", {zelpin, "A.TXT", "7", "T"}},
        {"/bin/true", {"/bin/true"}, false},
        {"static do-nothing", {nothing}, false},
        {"/usr/bin/printf '%s %s:\\r\\n' A.TXT 7 > T", {"/usr/bin/printf", "%s %s:\r\n", "A.TXT", "7"}, true, true},
        {"sh -c 'printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"'",
         {"/bin/sh", "-c", "printf \"%s %s:\\r\\n\" \"$1\" \"$2\" > \"$3\"", "sh", "A.TXT", "7", "T"}},
    };

    const fs::path start_folder = fs::current_path();
    std::vector<Folder> folders = {
        {"tmpfs (/dev/shm)", make_folder("/dev/shm")},
        {"the working folder's file system (" + file_system_name(start_folder) + ")", make_folder(start_folder)}};

    // Every command must write the same tag file before it is timed.
    for (const Folder &folder : folders) {
        fs::current_path(folder.path);
        for (const Command &command : commands) {
            fs::remove("T");
            const Outcome outcome = run(command.argv, command.stdout_to_tag_file);
            if (outcome.status != 0) {
                std::cerr << "startup_bench: " << command.label << " exited with status " << outcome.status << '\n';
                return 1;
            }
            if (command.writes_tag_file) {
                std::ifstream tag("T", std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(tag)), {});
                if (bytes != "A.TXT 7:\r\n") {
                    std::cerr << "startup_bench: " << command.label << " did not write the tag file\n";
                    return 1;
                }
            }
        }
    }

    // samples[folder][command]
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
    fs::current_path(start_folder);

    std::ostringstream report;
    report << "Start-up benchmark, " << today() << ", " << machine_description() << ".\n"
           << rounds << " runs of each command in each folder, interleaved; wall time in microseconds.\n";

    std::vector<double> tmpfs_medians;
    long zelpin_faults = 0;
    for (std::size_t f = 0; f < folders.size(); ++f) {
        report << "\nTag file on " << folders[f].label << ":\n\n"
               << "| command | median | p10 | p90 | minor faults | median / zelpin's |\n"
               << "|---|---:|---:|---:|---:|---:|\n";
        std::vector<double> medians;
        for (std::size_t c = 0; c < commands.size(); ++c) {
            std::vector<double> times;
            std::vector<double> faults;
            for (const Sample &s : samples[f][c]) {
                times.push_back(s.microseconds);
                faults.push_back(static_cast<double>(s.minor_faults));
            }
            medians.push_back(percentile(times, 0.5));
            const double median_faults = percentile(faults, 0.5);
            if (f == 0 && c == zelpin_at)
                zelpin_faults = static_cast<long>(median_faults);
            report << "| `" << commands[c].label << "` | " << fixed(medians.back(), 0) << " | "
                   << fixed(percentile(times, 0.1), 0) << " | " << fixed(percentile(times, 0.9), 0) << " | "
                   << fixed(median_faults, 0) << " | " << fixed(medians.back() / medians[zelpin_at], 2) << " |\n";
        }
        if (f == 0)
            tmpfs_medians = medians;
    }

    fs::current_path(folders[0].path);
    const auto zelpin_instructions = instructions(commands[zelpin_at].argv);
    const auto true_instructions = instructions({"/bin/true"});
    std::vector<std::pair<std::size_t, std::optional<long long>>> by_length;
    for (std::size_t length : {std::size_t{10}, std::size_t{1024}, std::size_t{64 * 1024}, std::size_t{128 * 1024 - 1}})
        by_length.emplace_back(length, instructions({zelpin, std::string(length, 'a'), "7", "T"}));
    fs::remove("callgrind.log");
    fs::current_path(start_folder);

    std::optional<double> per_byte;
    if (zelpin_instructions && true_instructions) {
        report << "\nInstructions, counted by callgrind:\n\n"
               << "| command | instructions |\n|---|---:|\n"
               << "| `" << commands[zelpin_at].label << "` | " << *zelpin_instructions << " |\n"
               << "| `/bin/true` | " << *true_instructions << " |\n";
        for (const auto &[length, count] : by_length)
            report << "| `zelpin` with a filename of " << length << " bytes | "
                   << (count ? std::to_string(*count) : "?") << " |\n";
        const auto &[short_length, short_count] = by_length.front();
        const auto &[long_length, long_count] = by_length.back();
        if (short_count && long_count)
            per_byte =
                static_cast<double>(*long_count - *short_count) / static_cast<double>(long_length - short_length);
    } else {
        report << "\nNo instruction counts: valgrind is not installed.\n";
    }

    const double to_true = tmpfs_medians[zelpin_at] / tmpfs_medians[true_at];
    const double to_floor = tmpfs_medians[zelpin_at] / tmpfs_medians[floor_at];
    report << "\nTargets, with the tag file on tmpfs:\n\n| target | measured | |\n|---|---:|---|\n"
           << "| wall median at most 0.85 times `/bin/true`'s | " << fixed(to_true, 2) << " | "
           << verdict(to_true <= 0.85) << " |\n"
           << "| wall median at most 1.10 times the static do-nothing's | " << fixed(to_floor, 2) << " | "
           << verdict(to_floor <= 1.10) << " |\n"
           << "| at most 30 minor page faults per run | " << zelpin_faults << " | " << verdict(zelpin_faults <= 30)
           << " |\n";
    if (zelpin_instructions && true_instructions) {
        const double share = static_cast<double>(*zelpin_instructions) / static_cast<double>(*true_instructions);
        report << "| at most 0.35 times `/bin/true`'s instructions | " << fixed(share, 3) << " | "
               << verdict(share <= 0.35) << " |\n";
    }
    if (per_byte)
        report << "| at most 0.1 extra instruction per byte of argument | " << fixed(*per_byte, 3) << " | "
               << verdict(*per_byte <= 0.1) << " |\n";

    std::cout << report.str();
    std::ofstream(report_path) << report.str();
    std::cout << "\nreport written to " << report_path << '\n';
    for (const Folder &folder : folders)
        fs::remove_all(folder.path);
    return 0;
}
