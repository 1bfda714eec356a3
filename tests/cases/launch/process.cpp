// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "../folder.h"

extern char **environ;

namespace fs = std::filesystem;

namespace {

// What a pipe holds once its writer has ended. Read without waiting for the
// end of the pipe: a process that the launcher left running may hold it open.
std::string drain(int pipe_end)
{
    (void)fcntl(pipe_end, F_SETFL, O_NONBLOCK);
    std::string bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = read(pipe_end, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    close(pipe_end);
    return bytes;
}

void set_limit(int resource, const std::optional<rlim_t> &value)
{
    if (!value)
        return;
    const rlimit limit{*value, *value};
    if (setrlimit(resource, &limit) != 0)
        child_fails("setrlimit");
}

Setup setup_of(const Case &c)
{
    Setup setup;
    setup.bound_by_mode_bits = c.needs == Needs::permission_bits;
    if (c.needs == Needs::no_descriptor_left)
        setup.descriptor_limit = 3; // standard input, output and error
    if (c.needs == Needs::file_size_limit || c.needs == Needs::stderr_past_limit)
        setup.file_size_limit = c.file_size_limit;
    if (c.needs == Needs::stderr_past_limit)
        setup.standard_error_file_size = c.file_size_limit + 1;
    setup.standard_error_reader_gone = c.needs == Needs::stderr_reader_gone;
    if (c.needs == Needs::fifo_reader_gone)
        setup.fifo_reader_gone = c.args.at(2);
    return setup;
}

// A FIFO at path, held open by this process as its one reader, with its
// buffer full: the program's open finds the reader, and its first write
// waits for room, which it gets only once the reader has gone, as nothing
// reads it. Then that write fails, with SIGPIPE, whenever it comes.
int full_fifo(const fs::path &path)
{
    if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo " + path.string() + ": " + std::strerror(errno));
    const int fifo = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0)
        throw std::runtime_error("cannot open the FIFO " + path.string() + ": " + std::strerror(errno));
    // Whole pages first, then bytes into what is left of the last one.
    const std::string page(4096, 'x');
    while (write(fifo, page.data(), page.size()) > 0) {
    }
    while (write(fifo, page.data(), 1) > 0) {
    }
    if (errno != EAGAIN)
        throw std::runtime_error("cannot fill the FIFO " + path.string() + ": " + std::strerror(errno));
    return fifo;
}

// Whether the process holds the file open for writing, or has ended, so that
// it never will. An emulator opens the program's files itself, in the same
// process. A descriptor's link shows its access by its mode: the child holds
// this process's own, for reading and writing, until its exec.
bool opened_or_ended(pid_t pid, const struct stat &file)
{
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
        return true;
    std::error_code error;
    for (const fs::directory_entry &fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat held {};
        struct stat link {};
        if (stat(fd.path().c_str(), &held) == 0 && held.st_dev == file.st_dev && held.st_ino == file.st_ino &&
            lstat(fd.path().c_str(), &link) == 0 && (link.st_mode & S_IRUSR) == 0)
            return true;
    }
    return false;
}

// In a child about to exec: the signals that the program sets aside take
// their default actions, as from a shell, whatever the harness was started
// with, so that a program that leaves one in place is ended by it.
void default_signal_actions()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int set_aside : {SIGPIPE, SIGXFSZ}) {
        if (std::signal(set_aside, SIG_DFL) == SIG_ERR)
            child_fails("signal");
        sigaddset(&set, set_aside);
    }
    if (sigprocmask(SIG_UNBLOCK, &set, nullptr) != 0)
        child_fails("sigprocmask");
}

// A file of this many bytes for standard error, open for appending as a
// shell's 2>> opens a log; its path is given back for reading.
int standard_error_file(std::uintmax_t size, std::string &path)
{
    path = (fs::temp_directory_path() / "zelpin-test-err-XXXXXX").string();
    const int log = mkostemp(path.data(), O_APPEND | O_CLOEXEC);
    if (log < 0 || ftruncate(log, static_cast<off_t>(size)) != 0)
        throw std::runtime_error(std::string("cannot make standard error's file: ") + std::strerror(errno));
    return log;
}

} // namespace

void child_fails(const char *what)
{
    const std::string message = std::string("test harness: ") + what + ": " + std::strerror(errno) + "\n";
    (void)!write(STDERR_FILENO, message.data(), message.size());
    _exit(127);
}

// Root writes through mode bits by its capabilities to override them. Taken
// out of the bounding set, they are gone from whatever the child execs, which
// mode bits then bind as they bind any user, while it keeps root's user ID
// and so still reaches what only root may: an emulator's loader below a root
// folder that no other user may search, say. An ordinary user is bound
// already.
void give_up_overriding_mode_bits()
{
    if (geteuid() != 0)
        return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            child_fails("dropping the capabilities to override mode bits");
    }
}

Outcome run_process(const Process &process, const std::vector<std::string> &args, const fs::path &cwd,
                    const Setup &setup)
{
    std::vector<std::string> words;
    if (!process.launcher.empty())
        words.push_back(process.launcher);
    words.push_back(process.program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Opened by the caller, so that the child needs no descriptor of its own;
    // the launcher is opened here for the same reason. Standard output and
    // error are pipes, which no file-size limit cuts, and each holds far more
    // than the program ever writes; or standard error is a file, as the case
    // asks.
    const int exe = open(argv[0], O_RDONLY | O_CLOEXEC);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out_pipe[2];
    int err_pipe[2];
    if (exe < 0 || in < 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot open the program or its streams: ") + std::strerror(errno));
    const int out = out_pipe[1];
    std::string err_path;
    const int err =
        setup.standard_error_file_size ? standard_error_file(*setup.standard_error_file_size, err_path) : err_pipe[1];
    if (err != err_pipe[1])
        close(err_pipe[1]);
    if (setup.standard_error_reader_gone) {
        close(err_pipe[0]);
        err_pipe[0] = -1;
    }
    const int fifo = setup.fifo_reader_gone ? full_fifo(cwd / *setup.fifo_reader_gone) : -1;
    struct stat fifo_file {};
    if (fifo >= 0 && fstat(fifo, &fifo_file) != 0)
        throw std::runtime_error(std::string("fstat: ") + std::strerror(errno));

    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            child_fails("dup2");
        if (chdir(cwd.c_str()) != 0)
            child_fails("chdir");
        if (process.without_address_randomization && personality(ADDR_NO_RANDOMIZE) < 0)
            child_fails("personality");
        if (setup.bound_by_mode_bits)
            give_up_overriding_mode_bits();
        set_limit(RLIMIT_NOFILE, setup.descriptor_limit);
        set_limit(RLIMIT_FSIZE, setup.file_size_limit);
        default_signal_actions();
        fexecve(exe, argv.data(), environ);
        child_fails("exec");
    }
    close(exe);
    close(in);
    close(out);
    close(err);
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (fifo >= 0) {
        while (!opened_or_ended(pid, fifo_file))
            usleep(1000);
        close(fifo);
    }

    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    Outcome outcome;
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    outcome.out = drain(out_pipe[0]);
    outcome.err = err_pipe[0] < 0 ? "" : drain(err_pipe[0]);
    if (setup.standard_error_file_size) {
        const std::string log = read_file(err_path);
        fs::remove(err_path);
        outcome.err = log.substr(std::min<std::size_t>(log.size(), *setup.standard_error_file_size));
    }
    return outcome;
}

std::vector<Result> run_each_in_its_folder(const Process &process, const std::vector<Case> &cases)
{
    std::vector<Result> results;
    for (const Case &c : cases) {
        TempDir folder;
        const Setup setup = setup_of(c);
        make_entries(folder.path(), c.before);
        const Outcome outcome = run_process(process, c.args, folder.path(), setup);
        results.push_back({outcome, snapshot(folder.path())});
    }
    return results;
}
