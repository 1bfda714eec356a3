// SPDX-License-Identifier: MIT
#include "process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/personality.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    return setup;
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
        fexecve(exe, argv.data(), environ);
        child_fails("exec");
    }
    close(exe);
    close(in);
    close(out);
    close(err);
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));

    int wait_status = 0;
    while (waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    Outcome outcome;
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    outcome.out = drain(out_pipe[0]);
    outcome.err = drain(err_pipe[0]);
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
