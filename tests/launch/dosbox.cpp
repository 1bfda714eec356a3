// SPDX-License-Identifier: MIT
// A DOS program, run by the DOS test driver (tests/dos/driver.cpp) under DOSBox. A
// DOS program receives one command tail, which the run makes of a case's
// arguments, quoting them where a DOS shell would. All cases run in one
// DOSBox launch, and DOS names come out in capitals. A program that never
// ends would keep DOSBox running: DOSBox gets a deadline of a few seconds,
// and the case that was running when it passed is the one that hung.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "../dos/quoting.h"
#include "../folder.h"
#include "../launcher.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

// Ten times what DOSBox takes here to start, and nearly twenty times what it
// takes to run a case (1.0 s and 11 ms, with a load average of 12 on 15
// cores), so that a loaded machine is not taken for a hang; still some twenty
// seconds for the whole table.
constexpr double dosbox_start_seconds = 10;
constexpr double seconds_per_case = 0.2;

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

// DOS file names are upper case, and DOSBox makes them so on the host.
std::string in_upper_case(std::string name)
{
    for (char &c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

Skips dos_skips()
{
    const std::string other_user = "DOSBox cannot start the program as another user, and it writes as the caller, root";
    const std::string file_size_limit = "DOS has no file-size limit";
    const std::string full_device = "DOS has no full device; the DOS cases make writes fail at INT 21h instead";
    return {
        {"NoDescriptorLeft", "DOSBox gives a DOS program no handle limit to set"},
        {"FileSizeLimitZero", file_size_limit},
        {"FileSizeLimitMidLine", file_size_limit},
        {"FileSizeLimitLongLine", file_size_limit},
        {"StandardErrorOverFileSizeLimitUsage", file_size_limit},
        {"StandardErrorOverFileSizeLimitOpenError", file_size_limit},
        {"FullDeviceShortLine", full_device},
        {"FullDeviceLongLine", full_device},
        {"ShiftJisTagname",
         "DOSBox, unlike a Japanese DOS, reads the trail byte 0x5C of a Shift JIS name as a directory separator"},
        {"BackslashInPosixTagname", "DOS reads a backslash in a file name as a directory separator"},
        {"LongTagnameThroughFolders", "its tag name of 300 bytes takes more than the 127 bytes of a command tail"},
    };
}

class DosboxLauncher : public Launcher {
public:
    explicit DosboxLauncher(const Options &options)
        : Launcher(dos_skips()), program_(options.program), driver_(options.dos_driver), check_(options.dos_check),
          dosbox_(options.dosbox), dosbox_conf_(options.dosbox_conf)
    {
    }

    bool takes(const Case &c) const override { return !windows_only(c.needs); }

    std::optional<std::string> reason_to_skip(const Case &c) const override
    {
        if (auto reason = Launcher::reason_to_skip(c))
            return reason;
        return reason_dos_cannot_carry(c);
    }

    Case as_seen_here(Case c) const override
    {
        c.err = with_crlf_line_ends(c.err);
        return with_file_names(std::move(c), in_upper_case);
    }

    std::vector<Result> run(const std::vector<Case> &cases) override;

private:
    // Whether DOSBox ended before the deadline.
    bool run_dosbox(const fs::path &drive, double deadline_seconds) const;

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
        records += static_cast<char>(c.fault);
        records += static_cast<char>(tail.size());
        records += tail + std::string(dos_tail_room - tail.size(), '\0');
        directories.push_back(directory.c_str());
    }
    std::ofstream(drive.path() / "CASES.BIN", std::ios::binary) << records;

    const double deadline = dosbox_start_seconds + seconds_per_case * static_cast<double>(cases.size());
    const bool in_time = run_dosbox(drive.path(), deadline);

    // The driver checks its own safeguards before the first case, and runs
    // none when one is missing (driver.cpp): then every case fails with it.
    const fs::path verdict = drive.path() / "CHECK.TXT";
    const std::string safeguards =
        !fs::exists(verdict)
            ? "the DOS driver never checked its safeguards; DOSBox said:\n" + read_file(drive.path() / "dosbox.log")
        : fs::file_size(verdict) != 0 ? "the DOS driver's safeguards are not all in place: " + read_file(verdict)
                                      : "";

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
            result.failure = !cases_after.empty() ? cases_after
                                                  : "the DOS driver never ran this case; DOSBox said:\n" +
                                                        read_file(drive.path() / "dosbox.log");
        } else if (in_time) {
            result.failure =
                "DOSBox ended while the program ran this case; DOSBox said:\n" + read_file(drive.path() / "dosbox.log");
            cases_after = "not run: DOSBox ended in " + cases[i].name;
        } else {
            std::ostringstream after;
            after << std::fixed << std::setprecision(1) << deadline;
            result.failure = "the program never ended: DOSBox was stopped after " + after.str() + " s, in this case";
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

// One DOSBox launch that runs the driver, headless and silent, with its
// output in dosbox.log on the drive and its own files in a home of its own.
bool DosboxLauncher::run_dosbox(const fs::path &drive, double deadline_seconds) const
{
    const std::string deadline = std::to_string(deadline_seconds);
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
        execl("/usr/bin/timeout", "timeout", "--kill-after=2", deadline.c_str(), dosbox_.c_str(), "-conf",
              dosbox_conf_.c_str(), "-c", mount.c_str(), "-c", "c:", "-c", "DRIVER", "-c", "exit",
              static_cast<char *>(nullptr));
        child_fails("exec timeout");
    }
    int wait_status = 0;
    if (pid < 0 || waitpid(pid, &wait_status, 0) != pid)
        throw std::runtime_error(std::string("cannot run DOSBox: ") + std::strerror(errno));
    constexpr int timed_out = 124; // timeout(1)'s status when the deadline passed
    return !(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == timed_out);
}

} // namespace

std::unique_ptr<Launcher> dosbox_launcher(const Options &options) { return std::make_unique<DosboxLauncher>(options); }
