// SPDX-License-Identifier: MIT
// A DOS program, run by the DOS test driver (tests/dos/driver.cpp) under DOSBox. A
// DOS program receives one command tail, which the run makes of a case's
// arguments, quoting them where a DOS shell would. All cases run in one
// DOSBox launch, and DOS names come out in capitals. A program that never
// ends would keep DOSBox running: each case gets a deadline of a few
// seconds, and the case that was running when it passed is the one that
// hung; the driver's first report gets one too.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../../dos/quoting.h"
#include "../folder.h"
#include "../launcher.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

// DOSBox takes 1.0 s here to start and run the driver's self-check, and
// 11 ms to run a case, with a load average of 12 on 15 cores. The driver's
// first report must come within five times the first, and each case's end
// within two seconds of its start, nearly two hundred times the second, so
// that a loaded machine is not taken for a hang; a program or a driver that
// cannot run at all, or hangs, is stopped within seconds.
constexpr double first_report_seconds = 5;
constexpr double seconds_per_case = 2;

// What the driver saw of a case that ended, in its .R: whether the program
// ran, its status and how it ended, and the attributes that it asked for
// when it created a file, which DOSBox ignores and DOS keeps.
Result ended_case(const std::string &seen)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(seen.at(at)); };
    Result result;
    result.outcome.status = byte(0) == 1 && byte(2) == 0 ? byte(1) : -1;
    if (const unsigned attributes = byte(3) | byte(4) << 8; attributes != 0)
        result.failure = "the program created a file with attributes " + std::to_string(attributes) +
                         ", not 0: a read-only, hidden or system file";
    return result;
}

// The command tail that a DOS shell hands the program for the case's
// arguments, or the case's own tail.
std::string dos_command_tail(const Case &c)
{
    return c.needs == Needs::command_tail ? c.command_tail : quoted_dos_tail(c.args);
}

// Why a DOS command tail cannot carry the case's arguments, or nothing.
std::optional<std::string> reason_dos_cannot_carry(const Case &c)
{
    for (const std::string &arg : c.args) {
        if (no_dos_tail_carries(arg))
            return "an argument holds a double quote, a CR or a NUL, which no DOS command tail carries";
    }
    const std::size_t length = dos_command_tail(c).size();
    if (length > dos_tail_room)
        return "its arguments take a command tail of " + std::to_string(length) + " bytes, and DOS holds " +
               std::to_string(dos_tail_room);
    return std::nullopt;
}

// A number of seconds, as the failures say it.
std::string seconds(double count)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << count << " s";
    return text.str();
}

std::string dosbox_said(const fs::path &drive) { return read_file(drive / "dosbox.log"); }

// DOS file names are upper case, and DOSBox makes them so on the host.
std::string in_upper_case(std::string name)
{
    for (char &c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

class DosboxLauncher : public Launcher {
public:
    explicit DosboxLauncher(const Options &options)
        : program_(options.program), driver_(options.dos_driver), check_(options.dos_check), dosbox_(options.dosbox),
          dosbox_conf_(options.dosbox_conf)
    {
    }

    bool takes(const Case &c) const override { return !windows_only(c.needs); }

    std::vector<Platform> platforms() const override { return {Platform::dos}; }

    std::optional<std::string> cannot_run(const Case &c) const override { return reason_dos_cannot_carry(c); }

    std::vector<Result> run(const std::vector<Case> &cases) override;

protected:
    // DOS's line ends on standard error, and its capitals in file names.
    Case in_its_terms(Case c) const override
    {
        c.err = with_crlf_line_ends(c.err);
        return with_file_names(std::move(c), in_upper_case);
    }

private:
    // Whether DOSBox ended by itself, before a deadline passed.
    bool run_dosbox(const fs::path &drive) const;

    std::string program_;
    std::string driver_;
    std::string check_;
    std::string dosbox_;
    std::string dosbox_conf_;
};

// The test driver runs the program once for each case, in a directory of the
// case's own on the mounted drive, and records what it saw.
std::vector<Result> DosboxLauncher::run(const std::vector<Case> &cases)
{
    TempDir drive;
    fs::copy_file(program_, drive.path() / "ZELPIN.COM");
    fs::copy_file(driver_, drive.path() / "DRIVER.COM");
    fs::copy_file(check_, drive.path() / "CHECK.COM");
    fs::create_directory(drive.path() / "STREAMS");
    fs::create_directory(drive.path() / "HOME");

    // A record per case, as the driver reads it: the directory's name and a
    // NUL in 9 bytes, the fault, the tail's length and the tail in 127 bytes.
    std::string records;
    std::vector<std::string> directories;
    for (const Case &c : cases) {
        std::string directory = "C" + std::to_string(1000 + directories.size()).substr(1);
        fs::create_directory(drive.path() / directory);
        make_entries(drive.path() / directory, c.before);
        const std::string tail = dos_command_tail(c);
        directory.resize(9, '\0');
        records += directory;
        records += static_cast<char>(c.dos_fault);
        records += static_cast<char>(tail.size());
        records += tail + std::string(dos_tail_room - tail.size(), '\0');
        directories.push_back(directory.c_str());
    }
    std::ofstream(drive.path() / "CASES.BIN", std::ios::binary) << records;

    const bool in_time = run_dosbox(drive.path());

    // The driver checks its own safeguards before the first case, and runs
    // none when one is missing (driver.cpp): then every case fails with it.
    const fs::path verdict = drive.path() / "CHECK.TXT";
    std::string safeguards;
    if (!fs::exists(verdict) && in_time)
        safeguards = "the DOS driver never checked its safeguards; DOSBox said:\n" + dosbox_said(drive.path());
    else if (!fs::exists(verdict))
        safeguards = "the DOS driver made no report within " + seconds(first_report_seconds) +
                     " of DOSBox's start: it cannot run, or it hung; DOSBox said:\n" + dosbox_said(drive.path());
    else if (fs::file_size(verdict) != 0)
        safeguards = "the DOS driver's safeguards are not all in place: " + read_file(verdict);

    // The driver makes a case's streams before the program starts and its
    // .R after it has ended.
    std::string cases_after; // why the cases after one that never ended did not run
    std::vector<Result> ran;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string stream = (drive.path() / "STREAMS" / directories[i]).string();
        Result result;
        if (fs::exists(stream + ".R")) {
            result = ended_case(read_file(stream + ".R"));
        } else if (!fs::exists(stream + ".1")) {
            result.failure = !cases_after.empty()
                                 ? cases_after
                                 : "the DOS driver never ran this case; DOSBox said:\n" + dosbox_said(drive.path());
        } else if (in_time) {
            result.failure = "DOSBox ended while the program ran this case; DOSBox said:\n" + dosbox_said(drive.path());
            cases_after = "not run: DOSBox ended in " + cases[i].name;
        } else {
            result.failure =
                "the program never ended: DOSBox was stopped " + seconds(seconds_per_case) + " after the case began";
            cases_after = "not run: the program hung in " + cases[i].name;
        }
        if (fs::exists(stream + ".1"))
            result.outcome.out = read_file(stream + ".1");
        if (fs::exists(stream + ".2"))
            result.outcome.err = read_file(stream + ".2");
        if (!safeguards.empty())
            result.failure = safeguards;
        result.after = snapshot(drive.path() / directories[i]);
        ran.push_back(result);
    }
    return ran;
}

// How many of the files that tell the driver's progress are there: its
// self-check's verdict, and each case's streams and .R.
std::size_t progress(const fs::path &drive)
{
    std::error_code ignored;
    std::size_t made = fs::exists(drive / "CHECK.TXT", ignored) ? 1 : 0;
    for (auto it = fs::directory_iterator(drive / "STREAMS", ignored); it != fs::directory_iterator();
         it.increment(ignored))
        ++made;
    return made;
}

// One DOSBox launch that runs the driver, headless and silent, with its
// output in dosbox.log on the drive and its own files in a home of its own.
// DOSBox is stopped when the driver's first report has not come in time, or
// a case has not ended in time.
bool DosboxLauncher::run_dosbox(const fs::path &drive) const
{
    const std::string log = (drive / "dosbox.log").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0)
            child_fails("dosbox.log");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", (drive / "HOME").c_str(), 1);
        give_up_overriding_mode_bits();
        const std::string mount = "mount c \"" + drive.string() + "\"";
        execl(dosbox_.c_str(), dosbox_.c_str(), "-conf", dosbox_conf_.c_str(), "-c", mount.c_str(), "-c", "c:", "-c",
              "DRIVER", "-c", "exit", static_cast<char *>(nullptr));
        child_fails("exec DOSBox");
    }
    if (pid < 0)
        throw std::runtime_error(std::string("cannot run DOSBox: ") + std::strerror(errno));
    using clock = std::chrono::steady_clock;
    std::size_t made = 0;
    auto since = clock::now();
    bool ended_by_itself = true;
    // Stopped as timeout(1) stops a program: asked to end, so that DOSBox
    // writes out what it said, and killed when it has not in 2 s.
    clock::time_point stopped;
    for (;;) {
        int wait_status = 0;
        const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
        if (ended == pid)
            return ended_by_itself;
        if (ended < 0 && errno != EINTR)
            throw std::runtime_error(std::string("cannot wait for DOSBox: ") + std::strerror(errno));
        if (const std::size_t now_made = progress(drive); now_made != made) {
            made = now_made;
            since = clock::now();
        }
        const double allowed = made == 0 ? first_report_seconds : seconds_per_case;
        if (ended_by_itself && clock::now() - since > std::chrono::duration<double>(allowed)) {
            ended_by_itself = false;
            stopped = clock::now();
            (void)kill(pid, SIGTERM);
        }
        if (!ended_by_itself && clock::now() - stopped > std::chrono::seconds(2))
            (void)kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::unique_ptr<Launcher> dosbox_launcher(const Options &options) { return std::make_unique<DosboxLauncher>(options); }
