// SPDX-License-Identifier: MIT
#include "report.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

namespace {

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

std::string signed_fixed(double value) { return (value >= 0 ? "+" : "") + fixed(value, 0); }

std::string microseconds(double value) { return fixed(value, 0) + " µs"; }

// The calls of `calls` that `floor` does not make, with how many times.
std::string calls_beyond(const std::vector<std::string> &calls, const std::vector<std::string> &floor)
{
    std::map<std::string, int> counts;
    for (const std::string &call : calls)
        ++counts[call];
    for (const std::string &call : floor)
        --counts[call];
    std::string text;
    for (const auto &[call, count] : counts) {
        if (count <= 0)
            continue;
        text += (text.empty() ? "`" : ", `") + call + '`' + (count > 1 ? " ×" + std::to_string(count) : "");
    }
    return text.empty() ? "none" : text;
}

class Report {
public:
    void line(const std::string &text) { out_ << text << '\n'; }
    void heading(const std::string &text) { out_ << "\n## " << text << "\n\n"; }

    // A rotation's table, each command's median beside zelpin's.
    void timings(const Rotation &rotation, std::size_t zelpin)
    {
        heading(rotation.title);
        line(std::to_string(rotation.rounds) + " rounds; wall time in microseconds.\n");
        line("| command | median | p10 | p90 | minor faults | zelpin's median / this one's |");
        line("|---|---:|---:|---:|---:|---:|");
        for (std::size_t c = 0; c < rotation.commands.size(); ++c) {
            const Summary &s = rotation.summaries[c];
            line("| `" + rotation.commands[c].label + "` | " + fixed(s.median, 0) + " | " + fixed(s.p10, 0) + " | " +
                 fixed(s.p90, 0) + " | " + std::to_string(s.minor_faults) + " | " +
                 fixed(rotation.summaries[zelpin].median / s.median, 2) + " |");
        }
    }

    // Returns whether the target is met.
    bool target(const std::string &what, double measured, double at_most, int decimals)
    {
        const bool met = measured <= at_most;
        line("| " + what + " | " + fixed(measured, decimals) + " | " + (met ? "met" : "**missed**") + " |");
        return met;
    }

    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
};

void report_conditions(Report &report, const Measurements &m)
{
    report.line("Start-up benchmark, " + today() + ", " + machine_description() + ".\n");
    report.line(m.processor ? "The timing process and every command it starts ran on processor " +
                                  std::to_string(*m.processor) + " alone (`--processor=none` lets them run anywhere)."
                            : "The timing process and its commands ran on any processor (`--processor=none`).");
    report.line("Load average (1, 5, 15 minutes): " + m.load_before + " at the start, " + m.load_after +
                " at the end of the timing.");
    report.line("Each rotation runs its commands in the rows of a balanced Latin square (Williams's design, with "
                "each row's mirror when their number is odd), one row a round: in each cycle of rows every "
                "command runs at each place in the round equally often and right after each other command "
                "equally often, so none always runs after the same one.");
}

// The ladder from a process that only exits up to zelpin, on tmpfs: what each
// step adds to the median, to the page faults and to the system calls.
void report_where_the_time_goes(Report &report, const Measurements &m)
{
    const std::vector<Summary> &s = m.floors.summaries;
    report.heading("Where the time goes");
    report.line("From a process that only exits up to zelpin, tag file on tmpfs, in the floors' rotation: each "
                "step's median and faults over the step below it, and the system calls it adds, by strace.\n");
    report.line("| step | median | faults | system calls |\n|---|---:|---:|---|");
    const auto calls = [&](std::size_t above, std::optional<std::size_t> below) {
        if (!m.floor_calls)
            return std::string("strace is not installed");
        return calls_beyond((*m.floor_calls)[above], below ? (*m.floor_calls)[*below] : std::vector<std::string>());
    };
    report.line("| starting and ending a process: the process that only exits | " + fixed(s[exit_only_at].median, 0) +
                " | " + std::to_string(s[exit_only_at].minor_faults) + " | " + calls(exit_only_at, std::nullopt) +
                " |");
    const auto step = [&](const std::string &what, std::size_t above, std::size_t below) {
        report.line("| " + what + " | " + signed_fixed(s[above].median - s[below].median) + " | " +
                    signed_fixed(static_cast<double>(s[above].minor_faults - s[below].minor_faults)) + " | " +
                    calls(above, below) + " |");
    };
    step("the job's system calls, raw: the job's limit", job_limit_at, exit_only_at);
    step("musl's start-up, linked as zelpin is: the same calls through musl", job_musl_at, job_limit_at);
    step("musl's stream (`fopen`, `fprintf`, `fclose`) and the ignored `SIGXFSZ`: zelpin", zelpin_at, job_musl_at);
}

void report_targets(Report &report, const Measurements &m)
{
    const std::vector<Summary> &s = m.floors.summaries;
    const Summary &zelpin = s[zelpin_at];
    const std::vector<Summary> &alternatives = m.alternatives.summaries;
    report.heading("Targets");
    report.line("| target | measured | |\n|---|---:|---|");
    const bool limit_met = report.target("zelpin's median at most 1.30 times the job's limit's, on tmpfs",
                                         zelpin.median / s[job_limit_at].median, 1.30, 2);
    const bool faults_met =
        report.target("at most 10 minor page faults per run", static_cast<double>(zelpin.minor_faults), 10, 0);
    const bool shell_met =
        report.target("zelpin's median at most 0.25 times the shell one-liner's, in their own rotation",
                      alternatives[alternative_zelpin_at].median / alternatives[shell_at].median, 0.25, 2);

    const Summary &limit = s[job_limit_at];
    const std::string split = "musl's start-up takes " + microseconds(s[job_musl_at].median - limit.median) +
                              " and its stream, with the ignored SIGXFSZ, " +
                              microseconds(zelpin.median - s[job_musl_at].median) + " (where the time goes, below)";
    if (!limit_met)
        report.line("\nMissed: zelpin's median is " + microseconds(zelpin.median - limit.median) +
                    " over the limit's; " + split + ".");
    if (!faults_met)
        report.line("\nMissed: zelpin takes " + std::to_string(zelpin.minor_faults) + " page faults, the limit " +
                    std::to_string(limit.minor_faults) + "; musl's start-up adds " +
                    std::to_string(s[job_musl_at].minor_faults - limit.minor_faults) + " and its stream " +
                    std::to_string(zelpin.minor_faults - s[job_musl_at].minor_faults) + ".");
    if (!shell_met) {
        const double shell = alternatives[shell_at].median;
        report.line("\nMissed: beside the shell, zelpin's median is " +
                    microseconds(alternatives[alternative_zelpin_at].median) + " against " + microseconds(shell) +
                    " (among the floors " + microseconds(zelpin.median) +
                    ": what runs before it here cools its caches). Of zelpin's time among the floors, " +
                    microseconds(s[exit_only_at].median) +
                    " is starting and ending a process, which the shell pays as well, and " +
                    microseconds(limit.median - s[exit_only_at].median) + " the job's system calls; " + split +
                    ". The job's limit itself is at " + fixed(limit.median / shell, 2) + " times the shell's median.");
    }
}

void report_sizes_and_instructions(Report &report, const Measurements &m)
{
    report.heading("Sizes and instructions");
    const auto count = [](const std::optional<long long> &n) { return n ? std::to_string(*n) : std::string("–"); };
    report.line("| program | bytes, stripped | instructions, by callgrind |\n|---|---:|---:|");
    report.line("| zelpin (musl) | " + std::to_string(m.zelpin_size) + " | " + count(m.zelpin_instructions) + " |");
    report.line("| zelpin (static glibc) | " + std::to_string(m.system_libc_size) + " | " +
                count(m.system_libc_instructions) + " |");
    report.line("| the job's limit | " + std::to_string(m.job_limit_size) + " | " + count(m.job_limit_instructions) +
                " |");
    if (!m.zelpin_instructions || !m.long_instructions || !m.job_limit_instructions || !m.long_job_limit_instructions) {
        report.line("\nNo instruction counts: valgrind is not installed.");
        return;
    }
    const auto per_byte = [](long long short_line, long long long_line) {
        return fixed(static_cast<double>(long_line - short_line) /
                         static_cast<double>(long_filename_length - std::string("A.TXT").size()),
                     2);
    };
    report.line("\nWith a filename of " + std::to_string(long_filename_length) + " bytes, zelpin runs " +
                std::to_string(*m.long_instructions) + " instructions, " +
                per_byte(*m.zelpin_instructions, *m.long_instructions) + " a byte more, and the limit " +
                std::to_string(*m.long_job_limit_instructions) + ", " +
                per_byte(*m.job_limit_instructions, *m.long_job_limit_instructions) + " a byte more.");
}

} // namespace

std::string report_of(const Measurements &m)
{
    Report report;
    report_conditions(report, m);
    report.timings(m.floors, zelpin_at);
    report.line("\n**zelpin runs at " +
                fixed(m.floors.summaries[zelpin_at].median / m.floors.summaries[job_limit_at].median, 2) +
                " times the job's limit.**");
    report.timings(m.floors_on_disk, zelpin_at);
    report.timings(m.long_line, long_zelpin_at);
    report.timings(m.alternatives, alternative_zelpin_at);
    report_targets(report, m);
    report_where_the_time_goes(report, m);
    report_sizes_and_instructions(report, m);
    return report.text();
}
