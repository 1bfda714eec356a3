// SPDX-License-Identifier: MIT
#include "report.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace {

// Turns one benchmark's measurements into a Markdown report and returns it as a string, without
// timing or starting anything itself. The section functions write in turn to one Report, which
// gathers the text in a stream. Rows that the build has no program for carry no summary:
// summary_at gives null for them, and that null, or an optional without a value, is carried on
// until the text says absent or not measured. A summary pointer must therefore be tested, directly
// or through absent_among, before it is read. Medians are compared within one rotation, apart from
// the shell's explanation, which sets figures of two rotations beside each other.
std::string machine_description()
{
    // Zeroed first, so that the names read as empty strings should uname fail.
    utsname names{};
    uname(&names);
    // Stays as the answer where /proc/cpuinfo cannot be opened or has no "model name" line, as on
    // some processors other than x86.
    std::string cpu = "unknown processor";
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        // rfind from position 0 can match at the line's start only, so it is a test for a prefix.
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the blank after it. The first match is enough, since the file
            // repeats the line for each logical processor.
            cpu = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::ostringstream out;
    // The count is of the processors online in the machine, not of those this process is pinned
    // to.
    out << cpu << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " cores, " << names.sysname << ' ' << names.release << ' '
        << names.machine;
    return out.str();
}

// The date is in UTC, so that it does not depend on the machine's time zone.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    // Ten characters and the NUL fit.
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    return date;
}

std::string fixed(double value, int decimals)
{
    // snprintf cuts a longer text off at 63 characters instead of overrunning the buffer. With two
    // decimals, 1.296 gives "1.30".
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Writes a difference: the minus sign comes from the number itself, and the plus is added by hand,
// so that 0 reads "+0".
std::string signed_fixed(double value) { return (value >= 0 ? "+" : "") + fixed(value, 0); }

std::string microseconds(double value) { return fixed(value, 0) + " µs"; }

// The calls of `calls` that `floor` does not make, with how many times.
std::string calls_beyond(const std::vector<std::string> &calls, const std::vector<std::string> &floor)
{
    // A sorted map, so the calls come out in alphabetical order, not in the order they were made.
    std::map<std::string, int> counts;
    for (const std::string &call : calls)
        ++counts[call];
    // A call that only the floor makes goes below zero here and is passed over in the loop that
    // writes the text.
    for (const std::string &call : floor)
        --counts[call];
    std::string text;
    for (const auto &[call, count] : counts) {
        if (count <= 0)
            continue;
        // For calls open, brk, brk, close and a floor of close, the counts are brk 2, close 0 and
        // open 1, and the text is `brk` ×2, `open`.
        text += (text.empty() ? "`" : ", `") + call + '`' + (count > 1 ? " ×" + std::to_string(count) : "");
    }
    return text.empty() ? "none" : text;
}

// The summary at a place of a rotation, or nothing where its command is absent.
const Summary *summary_at(const Rotation &rotation, std::size_t at)
{
    // The pointer returned points into the rotation, so it is good only as long as the rotation
    // lives and its summaries are left alone. The index is not checked.
    const std::optional<Summary> &summary = rotation.summaries[at];
    return summary ? &*summary : nullptr;
}

// The zelpin that a rotation's commands are compared with: the musl one, or
// where it is absent the static glibc one.
std::size_t reference_of(const Rotation &rotation, std::size_t musl, std::size_t system_libc)
{
    // Gives a place, not a summary, and does not test that the static glibc row is present: a
    // caller that dereferences it relies on that.
    return summary_at(rotation, musl) ? musl : system_libc;
}

// The ratio of two medians, or nothing where either is absent.
std::optional<double> ratio(const Summary *numerator, const Summary *denominator)
{
    if (numerator == nullptr || denominator == nullptr)
        return std::nullopt;
    return numerator->median / denominator->median;
}

// A target that was not measured is not a missed one, so no value gives false and no explanation
// is written for it.
bool missed(std::optional<bool> met) { return met && !*met; }

// `a`, `b` and `c`.
std::string listed(const std::vector<std::string> &labels)
{
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i)
        text += (i == 0 ? "" : i + 1 == labels.size() ? " and " : ", ") + ('`' + labels[i] + '`');
    // The first label is tested for before the last, so that a single one gets no separator.
    return text;
}

// "`a` is absent", or "`a` and `b` are absent", of the places given, or
// nothing where all are present.
std::optional<std::string> absent_among(const Rotation &rotation, const std::vector<std::size_t> &places)
{
    std::vector<std::string> labels;
    for (const std::size_t at : places) {
        if (!summary_at(rotation, at))
            labels.push_back(rotation.commands[at].label);
    }
    if (labels.empty())
        return std::nullopt;
    return listed(labels) + (labels.size() == 1 ? " is absent" : " are absent");
}

// Gathers the report's Markdown. Nothing is printed here; text() hands over what has been written
// so far.
class Report {
public:
    // The text may hold line breaks of its own: one in front leaves a blank line that ends a table
    // or paragraph, and one at the end leaves the blank line that a table needs before it.
    void line(const std::string &text) { out_ << text << '\n'; }
    void heading(const std::string &text) { out_ << "\n## " << text << "\n\n"; }

    // A rotation's table, each command's median beside the reference zelpin's.
    void timings(const Rotation &rotation, std::size_t zelpin)
    {
        heading(rotation.title);
        line(std::to_string(rotation.rounds) + " rounds; wall time in microseconds.\n");
        line("| command | median | p10 | p90 | minor faults | `" + rotation.commands[zelpin].label +
             "`'s median / this one's |");
        line("|---|---:|---:|---:|---:|---:|");
        // The reference row must be present, since its summary is dereferenced without a test;
        // reference_of picks it where the musl zelpin may be absent.
        const Summary &reference = *summary_at(rotation, zelpin);
        for (std::size_t c = 0; c < rotation.commands.size(); ++c) {
            const std::string row = "| `" + rotation.commands[c].label + "` | ";
            const Summary *s = summary_at(rotation, c);
            if (s == nullptr) {
                // The empty cells keep the row at the header's six columns.
                line(row + "absent | | | | |");
                continue;
            }
            // The last column is the reference's median over this row's, so above 1 means faster
            // than the reference: with a reference of 300, a row of 600 reads 0.50, and the
            // reference's own row reads 1.00.
            line(row + fixed(s->median, 0) + " | " + fixed(s->p10, 0) + " | " + fixed(s->p90, 0) + " | " +
                 std::to_string(s->minor_faults) + " | " + fixed(reference.median / s->median, 2) + " |");
        }
    }

    // Returns whether the target is met, or nothing where a row that it
    // needs is absent.
    std::optional<bool> target(const std::string &what, const std::optional<std::string> &absent,
                               const std::function<double()> &measured, double at_most, int decimals)
    {
        // This test must come before the call of measured: the callers' functions dereference
        // summaries that are null when a row is absent, which is why the value is passed as a
        // function and not as a number.
        if (absent) {
            line("| " + what + " | – | not measured: " + *absent + " |");
            return std::nullopt;
        }
        const double value = measured();
        // The value is compared before it is rounded for the table, and equality meets the target:
        // with a limit of 1.30, a value of 1.304 prints as 1.30 and is still missed.
        const bool met = value <= at_most;
        line("| " + what + " | " + fixed(value, decimals) + " | " + (met ? "met" : "**missed**") + " |");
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

// Which rows this build has no program for, and why, said once for every
// table.
void report_absences(Report &report, const Measurements &m)
{
    // A vector searched from the front, not a map, so the reasons appear in the order of the
    // commands that first gave them.
    std::vector<std::pair<std::string, std::vector<std::string>>> absences; // a reason, and its rows
    // Only the floors' rotation is looked through, so each absent row is named once although other
    // tables may show it too.
    for (const Command &command : m.floors.commands) {
        if (!command.absent_because)
            continue;
        auto same = std::find_if(absences.begin(), absences.end(),
                                 [&](const auto &absence) { return absence.first == *command.absent_because; });
        // insert may move the vector's elements, so the iterator is taken anew from its result;
        // after this it points at the reason's entry, whether found or just added.
        if (same == absences.end())
            same = absences.insert(same, {*command.absent_because, {}});
        same->second.push_back(command.label);
    }
    if (absences.empty())
        return;
    for (const auto &[reason, labels] : absences)
        report.line("\n**Absent:** " + listed(labels) + ", since " + reason + ".");
    const std::string stand_in = summary_at(m.floors, zelpin_at) ? ""
                                                                 : "; the static glibc zelpin stands for zelpin in the "
                                                                   "ratios and beside what a user would run instead";
    report.line("\nTheir rows read “absent”, and what compares with them is not measured" + stand_in + ".");
}

// The ladder from a process that only exits up to zelpin, on tmpfs: what each
// step adds to the median, to the page faults and to the system calls.
void report_where_the_time_goes(Report &report, const Measurements &m)
{
    report.heading("Where the time goes");
    // Each of the four steps needs one of these two rows, either as its top or as the one below
    // it, so without both there is nothing to show.
    if (!summary_at(m.floors, exit_only_at) && !summary_at(m.floors, job_musl_at)) {
        report.line("Not measured: every step of the ladder from a process that only exits up to zelpin needs a "
                    "row that is absent.");
        return;
    }
    report.line("From a process that only exits up to zelpin, tag file on tmpfs, in the floors' rotation: each "
                "step's median and faults over the step below it, and the system calls it adds, by strace.\n");
    report.line("| step | median | faults | system calls |\n|---|---:|---:|---|");
    // The system calls are indexed by the same places as the floors' summaries. With nothing
    // below, the comparison is with an empty list, so all calls of the first step are shown.
    const auto calls = [&](std::size_t above, std::optional<std::size_t> below) {
        if (!m.floor_calls)
            return std::string("strace is not installed");
        return calls_beyond((*m.floor_calls)[above], below ? (*m.floor_calls)[*below] : std::vector<std::string>());
    };
    // The first step stands on nothing; a step whose row or the one below it
    // is absent is not measured.
    const auto step = [&](const std::string &what, std::size_t above, std::optional<std::size_t> below) {
        const Summary *top = summary_at(m.floors, above);
        const Summary *bottom = below ? summary_at(m.floors, *below) : nullptr;
        // A null bottom is an absence only if a row below was asked for; the first step has none
        // by design.
        if (top == nullptr || (below && bottom == nullptr)) {
            report.line("| " + what + " | absent | | |");
            return;
        }
        // The first step shows its whole median and the others a signed difference, so the column
        // adds up to zelpin's median, apart from rounding: medians of 200, 230, 280 and 320 show
        // as 200, +30, +50 and +40.
        const std::string median = bottom ? signed_fixed(top->median - bottom->median) : fixed(top->median, 0);
        const std::string faults = bottom ? signed_fixed(static_cast<double>(top->minor_faults - bottom->minor_faults))
                                          : std::to_string(top->minor_faults);
        report.line("| " + what + " | " + median + " | " + faults + " | " + calls(above, below) + " |");
    };
    // Each step's lower row is the upper row of the step before; the differences add up only while
    // this chain is kept.
    step("starting and ending a process: the process that only exits", exit_only_at, std::nullopt);
    step("the job's system calls, raw: the job's limit", job_limit_at, exit_only_at);
    step("musl's start-up, linked as zelpin is: the same calls through musl", job_musl_at, job_limit_at);
    step("musl's stream (`fopen`, `fprintf`, `fclose`) and the ignored `SIGXFSZ` and `SIGPIPE`: zelpin", zelpin_at,
         job_musl_at);
}

// The targets are the released program's, the musl zelpin's.
void report_targets(Report &report, const Measurements &m)
{
    // Any of these may be null. The functions given to target read them only after absent_among
    // has found the rows present.
    const Summary *zelpin = summary_at(m.floors, zelpin_at);
    const Summary *limit = summary_at(m.floors, job_limit_at);
    const Summary *job_musl = summary_at(m.floors, job_musl_at);
    const Summary *exit_only = summary_at(m.floors, exit_only_at);
    // Taken only if the musl zelpin was built: otherwise the static glibc one stands in its place
    // among the alternatives, and the targets are not meant for that one.
    const Summary *alternative_zelpin = zelpin ? summary_at(m.alternatives, alternative_zelpin_at) : nullptr;
    const Summary *shell = summary_at(m.alternatives, shell_at);
    report.heading("Targets");
    report.line("| target | measured | |\n|---|---:|---|");
    const std::optional<bool> limit_met = report.target(
        "zelpin's median at most 1.30 times the job's limit's, on tmpfs",
        absent_among(m.floors, {zelpin_at, job_limit_at}), [&] { return zelpin->median / limit->median; }, 1.30, 2);
    const std::optional<bool> faults_met = report.target(
        "at most 10 minor page faults per run", absent_among(m.floors, {zelpin_at}),
        [&] { return static_cast<double>(zelpin->minor_faults); }, 10, 0);
    // Both medians come from the alternatives' rotation, so that they were timed under the same
    // conditions; 250 against 1000 gives 0.25 and is just met. Only zelpin's absence is tested
    // for, so the shell's row must be present.
    const std::optional<bool> shell_met = report.target(
        "zelpin's median at most 0.25 times the shell one-liner's, in their own rotation",
        absent_among(m.floors, {zelpin_at}), [&] { return alternative_zelpin->median / shell->median; }, 0.25, 2);

    // The reasons name the floors below zelpin; where those are absent, the
    // report says so instead.
    if (const auto floors_absent = absent_among(m.floors, {job_limit_at, job_musl_at, exit_only_at})) {
        if (missed(faults_met) || missed(shell_met))
            report.line("\nMissed; why is not measured: " + *floors_absent + ".");
        // Everything below reads the three floors' summaries, which may be null here.
        return;
    }
    // Shared by the explanations of the first and the last target, and split at the musl job: what
    // lies between it and the limit is start-up, what lies above it is the stream and the ignored
    // signals.
    const std::string split = "musl's start-up takes " + microseconds(job_musl->median - limit->median) +
                              " and its stream, with the ignored SIGXFSZ and SIGPIPE, " +
                              microseconds(zelpin->median - job_musl->median) + " (where the time goes, below)";
    if (missed(limit_met))
        report.line("\nMissed: zelpin's median is " + microseconds(zelpin->median - limit->median) +
                    " over the limit's; " + split + ".");
    if (missed(faults_met))
        report.line("\nMissed: zelpin takes " + std::to_string(zelpin->minor_faults) + " page faults, the limit " +
                    std::to_string(limit->minor_faults) + "; musl's start-up adds " +
                    std::to_string(job_musl->minor_faults - limit->minor_faults) + " and its stream " +
                    std::to_string(zelpin->minor_faults - job_musl->minor_faults) + ".");
    if (missed(shell_met)) {
        // The parts named are differences along the floors' ladder and add up to zelpin's median
        // there, not to its median beside the shell, which is why both medians are given.
        report.line(
            "\nMissed: beside the shell, zelpin's median is " + microseconds(alternative_zelpin->median) + " against " +
            microseconds(shell->median) + " (among the floors " + microseconds(zelpin->median) +
            ": what runs before it here cools its caches). Of zelpin's time among the floors, " +
            microseconds(exit_only->median) + " is starting and ending a process, which the shell pays as well, and " +
            microseconds(limit->median - exit_only->median) + " the job's system calls; " + split +
            ". The job's limit itself is at " + fixed(limit->median / shell->median, 2) + " times the shell's median.");
    }
}

void report_sizes_and_instructions(Report &report, const Measurements &m)
{
    report.heading("Sizes and instructions");
    report.line("| program | bytes, stripped | instructions, by callgrind |\n|---|---:|---:|");
    const auto row = [&](const std::string &program, const std::optional<std::uintmax_t> &size,
                         const std::optional<long long> &instructions) {
        // A missing size means that there is no such program; a size without a count shows a dash
        // in the last column only.
        if (!size)
            report.line("| " + program + " | absent | absent |");
        else
            report.line("| " + program + " | " + std::to_string(*size) + " | " +
                        (instructions ? std::to_string(*instructions) : std::string("–")) + " |");
    };
    row("zelpin (musl)", m.zelpin_size, m.zelpin_instructions);
    row("zelpin (static glibc)", m.system_libc_size, m.system_libc_instructions);
    row("the job's limit", m.job_limit_size, m.job_limit_instructions);
    // The static glibc zelpin's count serves as the sign that valgrind ran, as the other two
    // programs may be absent for reasons of their own.
    if (!m.system_libc_instructions) {
        report.line("\nNo instruction counts: valgrind is not installed.");
        return;
    }
    // What each program present runs with the long filename, and how much
    // more a byte of it costs.
    std::vector<std::string> long_runs;
    const auto long_run = [&](const std::string &program, const std::optional<long long> &short_line,
                              const std::optional<long long> &long_line) {
        // Both counts are needed for a difference, so a program without either is left out of the
        // sentence.
        if (!short_line || !long_line)
            return;
        // Taking the difference cancels what a run costs whatever the name's length. If the long
        // name had 105 bytes, the divisor would be 105 - 5 = 100, and counts of 1000 and 1200
        // would give 2.00 a byte. The short counts must come from runs with A.TXT, and the long
        // name must be longer than that, since the lengths are subtracted unsigned.
        const double per_byte = static_cast<double>(*long_line - *short_line) /
                                static_cast<double>(long_filename_length - std::string("A.TXT").size());
        long_runs.push_back(program + " runs " + std::to_string(*long_line) + " instructions, " + fixed(per_byte, 2) +
                            " a byte more");
    };
    long_run("zelpin (musl)", m.zelpin_instructions, m.long_instructions);
    long_run("zelpin (static glibc)", m.system_libc_instructions, m.long_system_libc_instructions);
    long_run("the job's limit", m.job_limit_instructions, m.long_job_limit_instructions);
    std::string text = "\nWith a filename of " + std::to_string(long_filename_length) + " bytes: ";
    for (std::size_t i = 0; i < long_runs.size(); ++i)
        text += (i == 0 ? "" : "; ") + long_runs[i];
    report.line(text + ".");
}

} // namespace

// Sets the order of the sections, which their wording relies on: the absences come before the
// tables whose rows they explain, and the targets, which point to "where the time goes, below",
// before that section.
std::string report_of(const Measurements &m)
{
    Report report;
    report_conditions(report, m);
    report_absences(report, m);
    // Kept in a variable because the table and the headline under it must speak of the same
    // zelpin.
    const std::size_t zelpin = reference_of(m.floors, zelpin_at, system_libc_at);
    report.timings(m.floors, zelpin);
    // Without the job's limit there is no ratio, and the headline is left out.
    if (const std::optional<double> times = ratio(summary_at(m.floors, zelpin), summary_at(m.floors, job_limit_at)))
        report.line("\n**" + m.floors.commands[zelpin].label + " runs at " + fixed(*times, 2) +
                    " times the job's limit.**");
    // The reference is chosen anew for each rotation, from that rotation's own summaries.
    report.timings(m.floors_on_disk, reference_of(m.floors_on_disk, zelpin_at, system_libc_at));
    report.timings(m.long_line, reference_of(m.long_line, long_zelpin_at, long_system_libc_at));
    // No choice is made here: this rotation has one place for zelpin, which must hold a summary,
    // whichever build was run there.
    report.timings(m.alternatives, alternative_zelpin_at);
    report_targets(report, m);
    report_where_the_time_goes(report, m);
    report_sizes_and_instructions(report, m);
    return report.text();
}
