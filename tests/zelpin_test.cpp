// SPDX-License-Identifier: MIT
// End-to-end tests of zelpin: each case runs the built program as a child
// process with an exact argument vector in a fresh folder, then checks its exit
// status, standard output, standard error and every file in the folder, byte
// for byte.
//
// Options, besides GoogleTest's own, name the program under test:
//   --program=PATH     the program (required)
//   --launcher=PATH    a program to start it with, such as Wine
//   --windows          the program is a Windows program
//   --code-page=N      with --windows: the ANSI code page that Wine gives it,
//                      932 under a Japanese locale, 1252 under en_US
//   --static           the program is linked statically
//   --dos-driver=PATH  the program is a DOS program, which this DOS test
//                      driver runs under DOSBox
//   --dosbox=PATH      with --dos-driver: DOSBox
//   --dosbox-conf=PATH with --dos-driver: DOSBox's configuration
//
// A case gives the arguments as the bytes that the program receives. A Windows
// program receives characters: the run passes it the characters that those
// bytes stand for in its code page, and reads the names it creates back in
// UTF-8, as Wine makes them. Cases whose bytes mean something only in one code
// page belong to the Windows run in that code page; the other run leaves them
// out of its table, as the other platforms leave out the cases of Windows'
// characters and of DOS's command tail. A DOS program receives one command tail, which the run
// makes of the arguments, quoting them where a DOS shell would; all cases run
// in one DOSBox launch, and DOS names come out in capitals.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

const std::string usage_text = "ZELPIN ver.1.0 - Get a Tag file by Varnok\n"
                               "    Usage : ZELPIN filename line_number tagname\n";

std::string open_error(const std::string &tagname) { return "Open error : " + tagname + "\n"; }
std::string write_error(const std::string &tagname) { return "Write error : " + tagname + "\n"; }

// The tag line the program must write: built here byte by byte, not by a format.
std::string tag_line(const std::string &filename, const std::string &line_number)
{
    return filename + ' ' + line_number + ':' + '\r' + '\n';
}

enum class Platform { posix, windows, dos };

struct Config {
    std::string program;
    Platform platform = Platform::posix;
    std::string launcher; // Windows: Wine
    int code_page = 0;    // Windows: 932 or 1252
    bool static_binary = false;
    std::string dos_driver; // DOS: the test driver, DRIVER.COM
    std::string dosbox;     // DOS: DOSBox, and its configuration
    std::string dosbox_conf;
};

Config config; // set by main before any test runs

// Windows and DOS write standard error as a text stream, so its lines end in
// CR LF.
std::string as_stderr(const std::string &text)
{
    if (config.platform == Platform::posix)
        return text;
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// What a case needs of the platform or the machine beyond running the program.
enum class Needs {
    nothing,
    backslash_ordinary,  // a backslash is an ordinary byte in a file name
    backslash_separator, // a backslash separates directories
    permission_bits,     // writes refused by mode bits, which root writes through
    no_descriptor_left,  // the descriptor limit used up before the program starts
    file_size_limit,     // a file-size limit set before the program starts
    full_device,         // a device on which every write fails, /dev/full
    shift_jis,           // argument bytes in Shift JIS: code page 932 on Windows
    shift_jis_name,      // the same, in a name whose trail byte is 0x5C, '\\'
    code_page_1252,      // argument bytes 0x80 to 0xFF of code page 1252 on Windows
    characters,          // arguments of characters, in UTF-8 here, that only Windows takes as such
    command_tail,        // a DOS command tail, as is, for DOS to split
    write_fault,         // a write that DOS makes fail, injected at INT 21h
};

// The code page whose Windows run a case belongs to, or 0 for every run.
int code_page_of(Needs needs)
{
    switch (needs) {
    case Needs::shift_jis:
    case Needs::shift_jis_name:
        return 932;
    case Needs::code_page_1252:
    case Needs::characters:
        return 1252;
    default:
        return 0;
    }
}

// Why a case with these needs cannot run here, or nothing when it can.
std::optional<std::string> reason_to_skip(Needs needs)
{
    const Platform platform = config.platform;
    const bool windows = platform == Platform::windows;
    const bool dos = platform == Platform::dos;
    switch (needs) {
    case Needs::nothing:
    case Needs::shift_jis:
    case Needs::code_page_1252:
        return std::nullopt;
    case Needs::backslash_ordinary:
        if (platform != Platform::posix)
            return "Windows and DOS read a backslash in a file name as a directory separator";
        return std::nullopt;
    case Needs::backslash_separator:
        if (platform == Platform::posix)
            return "only Windows and DOS read a backslash in a file name as a directory separator";
        return std::nullopt;
    case Needs::permission_bits:
        if (windows)
            return "Wine cannot start the program as another user: its prefix and server belong to the caller";
        if (dos)
            return "DOSBox cannot start the program as another user, and it writes as the caller, root";
        return std::nullopt;
    case Needs::no_descriptor_left:
        if (windows)
            return "Wine gives a Windows program no descriptor limit to set";
        if (dos)
            return "DOSBox gives a DOS program no handle limit to set";
        if (!config.static_binary)
            return "the program is linked dynamically, and its loader needs a descriptor to start";
        return std::nullopt;
    case Needs::file_size_limit:
        if (windows)
            return "Windows has no file-size limit, and under Wine the limit's SIGXFSZ ends the process, "
                   "since a Windows program cannot ignore a POSIX signal";
        if (dos)
            return "DOS has no file-size limit";
        return std::nullopt;
    case Needs::full_device:
        if (dos)
            return "DOS has no full device; the DOS cases make writes fail at INT 21h instead";
        return std::nullopt;
    case Needs::shift_jis_name:
        if (dos)
            return "DOSBox, unlike a Japanese DOS, reads the trail byte 0x5C of a Shift JIS name as a directory "
                   "separator";
        return std::nullopt;
    case Needs::characters:
    case Needs::command_tail:
    case Needs::write_fault:
        return std::nullopt; // only the runs that they belong to take them
    }
    return std::nullopt;
}

// A folder's contents: relative path to content; directories end in '/' and
// have no content.
using Folder = std::map<std::string, std::string>;

struct Entry {
    std::string path; // ends in '/' for a directory
    std::string content;
    fs::perms mode = fs::perms::unknown;
};

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Folder snapshot(const fs::path &root)
{
    Folder folder;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            folder[name + '/'] = "";
        else
            folder[name] = read_file(entry.path());
    }
    return folder;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A fresh temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "zelpin-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        path_ = pattern;
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir()
    {
        // Give back the write and search rights a case took away, so that the
        // folder can be removed by a user who is not root.
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored)) {
            if (it->is_directory(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

struct RunOptions {
    bool unprivileged = false;
    std::optional<rlim_t> descriptor_limit;
    std::optional<rlim_t> file_size_limit;
};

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

[[noreturn]] void child_fails(const char *what)
{
    const std::string message = std::string("test harness: ") + what + ": " + std::strerror(errno) + "\n";
    (void)!write(STDERR_FILENO, message.data(), message.size());
    _exit(127);
}

// Runs the program once in cwd with exactly these arguments after its name,
// with standard input empty and standard output and error caught in pipes.
Outcome start_program(const std::vector<std::string> &args, const fs::path &cwd, const RunOptions &options)
{
    const Config &c = config;
    if (c.program.empty())
        throw std::runtime_error("no --program to test");

    std::vector<std::string> words;
    if (!c.launcher.empty())
        words.push_back(c.launcher);
    words.push_back(c.program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::optional<passwd> nobody;
    if (options.unprivileged && geteuid() == 0) {
        const passwd *entry = getpwnam("nobody");
        if (entry == nullptr)
            throw std::runtime_error("no user 'nobody' to run the program as");
        nobody = *entry;
    }

    // Opened by the caller, so that the child needs no descriptor of its own and
    // can be started as another user; the launcher is opened here for the same
    // reason. Standard output and error are pipes, which no file-size limit
    // cuts, and each holds far more than the program ever writes.
    const int exe = open(argv[0], O_RDONLY | O_CLOEXEC);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out_pipe[2];
    int err_pipe[2];
    if (exe < 0 || in < 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot open the program or its streams: ") + std::strerror(errno));
    const int out = out_pipe[1];
    const int err = err_pipe[1];

    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            child_fails("dup2");
        if (chdir(cwd.c_str()) != 0)
            child_fails("chdir");
        if (nobody) {
            if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
                child_fails("dropping to user nobody");
        }
        if (options.descriptor_limit) {
            const rlimit limit{*options.descriptor_limit, *options.descriptor_limit};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                child_fails("setrlimit");
        }
        if (options.file_size_limit) {
            const rlimit limit{*options.file_size_limit, *options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                child_fails("setrlimit");
        }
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
    return outcome;
}

// Under Wine, now and then one start of the program ends at once with status
// 1 and no output at all, the program not run: seen here about once in two
// thousand starts, under either code page. The program itself never ends with
// status 1 but with its usage text.
bool wine_did_not_start(const Outcome &outcome)
{
    return !config.launcher.empty() && outcome.status == 1 && outcome.out.empty() && outcome.err.empty();
}

// Runs the program as start_program does; a start that Wine did not make is
// made again, twice at most, and said so.
Outcome run_program(const std::vector<std::string> &args, const fs::path &cwd, const RunOptions &options = {})
{
    Outcome outcome = start_program(args, cwd, options);
    for (int again = 0; again < 2 && wine_did_not_start(outcome); ++again) {
        std::fprintf(stderr, "zelpin_test: Wine did not start the program; starting it again\n");
        outcome = start_program(args, cwd, options);
    }
    return outcome;
}

void make_entries(const fs::path &root, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        const fs::path path = root / entry.path;
        if (entry.path.back() == '/') {
            fs::create_directories(path);
        } else {
            std::ofstream(path, std::ios::binary) << entry.content;
        }
        if (entry.mode != fs::perms::unknown)
            fs::permissions(path, entry.mode);
    }
}

// How the DOS test driver makes a write of the program's fail (driver.cpp).
enum class DosFault : unsigned char { none, write_nothing, write_one_fewer, write_error };

struct Case {
    std::string name;
    std::vector<std::string> args;
    std::vector<Entry> before; // what the folder holds before the run
    int status;
    std::string err; // with '\n' line ends, as a POSIX program writes them
    Folder after;
    Needs needs = Needs::nothing;
    rlim_t file_size_limit = 0;      // with Needs::file_size_limit, in bytes
    std::string command_tail = {};   // with Needs::command_tail: given to DOS as is, instead of args
    DosFault fault = DosFault::none; // with Needs::write_fault
};

std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

// The characters that the program's bytes stand for in its code page, in
// UTF-8, as a Windows program under Wine is given them and names its files.
std::string in_utf8(const std::string &bytes, int code_page)
{
    const std::string from = "CP" + std::to_string(code_page);
    iconv_t converter = iconv_open("UTF-8", from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert from " + from);
    std::string in = bytes;
    std::string out(4 * bytes.size() + 4, '\0');
    char *in_at = in.data();
    char *out_at = out.data();
    std::size_t in_left = in.size();
    std::size_t out_left = out.size();
    const std::size_t converted = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        throw std::runtime_error("the bytes of a case are no text in " + from);
    out.resize(out.size() - out_left);
    return out;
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

// The case with every name of a file that it makes or finds as this run sees
// the name.
template <typename Rename> Case with_file_names(Case c, Rename rename)
{
    for (Entry &entry : c.before)
        entry.path = rename(entry.path);
    Folder after;
    for (const auto &[path, content] : c.after)
        after[rename(path)] = content;
    c.after = after;
    return c;
}

// A case as this run gives it to the program and finds its files.
Case as_run_here(Case c)
{
    if (config.platform == Platform::dos)
        return with_file_names(std::move(c), in_upper_case);
    if (config.platform != Platform::windows || c.needs == Needs::characters)
        return c;
    const auto in_code_page = [](const std::string &bytes) { return in_utf8(bytes, config.code_page); };
    for (std::string &arg : c.args)
        arg = in_code_page(arg);
    return with_file_names(std::move(c), in_code_page);
}

// Far longer than any stream buffer, and still within the 32767 characters of a
// Windows command line.
const std::string long_argument(24 * 1024, 'a');
const std::string too_long_name(4096, 'n');
// With " ", " 7 T" around it, a command tail of exactly 127 bytes.
const std::string tail_filename(122, 'F');
const std::string shift_jis_so = "\x83\x5c";            // ソ: its second byte is '\\'
const std::string shift_jis_hyou = "\x95\x5c";          // 表
const std::string shift_jis_nihon = "\x93\xfa\x96\x7b"; // 日本
const std::string nihon = "\u65e5\u672c";               // 日本, in UTF-8
const std::string fullwidth_seven = "\uff17";           // ７
const std::string fullwidth_reverse_solidus = "\uff3c"; // ＼, which best fit makes '\\'
constexpr fs::perms read_only_file = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms read_only_folder =
    read_only_file | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// clang-format off
std::vector<Case> cases()
{
    return {
        // Too few arguments: the usage text, and nothing is opened or created.
        {"NoArguments", {}, {}, 1, usage_text, {}},
        {"OneArgument", {"A.TXT"}, {}, 1, usage_text, {}},
        {"TwoArguments", {"A.TXT", "7"}, {}, 1, usage_text, {}},
        {"TwoArgumentsTouchNoFile", {"A.TXT", "T"}, {{"T", "old"}}, 1, usage_text, {{"T", "old"}}},

        // The tag line, exactly.
        {"ShortestExample", {"A.TXT", "7", "T"}, {}, 0, "", {{"T", "A.TXT 7:\r\n"}}},
        {"Example", {"LETTER.TXT", "42", "HERE.TAG"}, {}, 0, "", {{"HERE.TAG", "LETTER.TXT 42:\r\n"}}},
        {"FourthArgumentIgnored", {"A.TXT", "7", "T", "U"}, {}, 0, "", {{"T", "A.TXT 7:\r\n"}}},
        {"ManyArgumentsIgnored", {"A.TXT", "7", "T", "U", "V", "", "-x"}, {}, 0, "", {{"T", "A.TXT 7:\r\n"}}},
        {"LineNumberWithLetters", {"A.TXT", "abc", "T"}, {}, 0, "", {{"T", "A.TXT abc:\r\n"}}},
        {"LineNumberWithSign", {"A.TXT", "+-3", "T"}, {}, 0, "", {{"T", "A.TXT +-3:\r\n"}}},
        {"LineNumberRange", {"A.TXT", "10-20", "T"}, {}, 0, "", {{"T", "A.TXT 10-20:\r\n"}}},
        {"FilenameWithBlanks", {"MY  LETTER.TXT", "7", "T"}, {}, 0, "", {{"T", "MY  LETTER.TXT 7:\r\n"}}},
        {"FilenameWithQuotes", {"\"A B\".TXT", "7", "T"}, {}, 0, "", {{"T", "\"A B\".TXT 7:\r\n"}}},
        {"BlanksAroundArguments", {" A.TXT ", " 7 ", "T"}, {}, 0, "", {{"T", " A.TXT   7 :\r\n"}}},
        {"EmptyFilename", {"", "7", "T"}, {}, 0, "", {{"T", " 7:\r\n"}}},
        {"EmptyLineNumber", {"A.TXT", "", "T"}, {}, 0, "", {{"T", "A.TXT :\r\n"}}},
        {"EmptyFilenameAndLineNumber", {"", "", "T"}, {}, 0, "", {{"T", " :\r\n"}}},
        {"PercentSigns", {"%s%n%d.TXT", "%x%%", "T"}, {}, 0, "", {{"T", "%s%n%d.TXT %x%%:\r\n"}}},
        {"BackslashPath", {"C:\\DOC\\A.TXT", "7", "T"}, {}, 0, "", {{"T", "C:\\DOC\\A.TXT 7:\r\n"}}},
        {"LineFeedInArgument", {"A\nB", "7\n", "T"}, {}, 0, "", {{"T", "A\nB 7\n:\r\n"}}},
        {"CarriageReturnInArgument", {"A\rB", "\r\n7", "T"}, {}, 0, "", {{"T", "A\rB \r\n7:\r\n"}}},
        {"ControlBytes", {"\x01\x09\x1a\x1b", "\x7f", "T"}, {}, 0, "", {{"T", "\x01\x09\x1a\x1b \x7f:\r\n"}}},
        {"ShiftJisFilename", {shift_jis_so + shift_jis_hyou + ".TXT", "7", "T"}, {}, 0, "",
         {{"T", shift_jis_so + shift_jis_hyou + ".TXT 7:\r\n"}}, Needs::shift_jis},
        {"ShiftJisTagname", {"A.TXT", "7", shift_jis_nihon + shift_jis_so + ".TAG"}, {}, 0, "",
         {{shift_jis_nihon + shift_jis_so + ".TAG", "A.TXT 7:\r\n"}}, Needs::shift_jis_name},
        {"HighBytes", {"\x80\xa0\xfe\xff", "\xff", "T"}, {}, 0, "", {{"T", "\x80\xa0\xfe\xff \xff:\r\n"}},
         Needs::code_page_1252},

        // Windows takes characters: the line gets them in the ANSI code page,
        // exactly, or not at all; the tag file is opened by its own name.
        {"Latin1Letter", {"\u00e9.TXT", "7", "T"}, {}, 0, "", {{"T", "\xe9.TXT 7:\r\n"}}, Needs::characters},
        {"FilenameOutsideCodePage", {nihon + ".TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}},
         Needs::characters},
        {"FullwidthDigitLineNumber", {"A.TXT", fullwidth_seven, "T"}, {}, 11, write_error("T"), {{"T", ""}},
         Needs::characters},
        {"FullwidthReverseSolidusTagname", {"A.TXT", "7", "sub" + fullwidth_reverse_solidus + "X"}, {{"sub/", ""}},
         0, "", {{"sub/", ""}, {"sub" + fullwidth_reverse_solidus + "X", "A.TXT 7:\r\n"}}, Needs::characters},
        {"TagnameOutsideCodePage", {"A.TXT", "7", nihon + ".TAG"}, {}, 0, "", {{nihon + ".TAG", "A.TXT 7:\r\n"}},
         Needs::characters},
        {"OptionLikeArguments", {"-h", "--help", "-o"}, {}, 0, "", {{"-o", "-h --help:\r\n"}}},
        {"SlashOptionLikeArguments", {"/?", "/h", "T"}, {}, 0, "", {{"T", "/? /h:\r\n"}}},
        {"LongFilename", {long_argument, "7", "T"}, {}, 0, "", {{"T", long_argument + " 7:\r\n"}}},
        {"TagInSubfolder", {"A.TXT", "7", "sub/T"}, {{"sub/", ""}}, 0, "", {{"sub/", ""}, {"sub/T", "A.TXT 7:\r\n"}}},
        {"ExistingFileTruncated", {"A.TXT", "7", "T"}, {{"T", "LETTER.TXT 12345:\r\nmore text\r\n"}}, 0, "",
         {{"T", "A.TXT 7:\r\n"}}},
        {"BackslashInPosixTagname", {"A.TXT", "7", "sub\\T"}, {{"sub/", ""}}, 0, "",
         {{"sub/", ""}, {"sub\\T", "A.TXT 7:\r\n"}}, Needs::backslash_ordinary},
        {"BackslashPathTagname", {"A.TXT", "7", "sub\\T"}, {{"sub/", ""}}, 0, "",
         {{"sub/", ""}, {"sub/T", "A.TXT 7:\r\n"}}, Needs::backslash_separator},
        {"OtherFilesUntouched", {"A.TXT", "7", "T"}, {{"A.TXT", "text\n"}}, 0, "",
         {{"A.TXT", "text\n"}, {"T", "A.TXT 7:\r\n"}}},

        // The tag file cannot be opened: nothing is created or changed.
        {"MissingFolder", {"A.TXT", "7", "nodir/T"}, {}, 10, open_error("nodir/T"), {}},
        {"MissingFolderShiftJis", {"A.TXT", "7", "nodir/" + shift_jis_hyou + ".TAG"}, {}, 10,
         open_error("nodir/" + shift_jis_hyou + ".TAG"), {}, Needs::shift_jis},
        {"MissingFolderBackslash", {"A.TXT", "7", "nodir\\T"}, {}, 10, open_error("nodir\\T"), {}, Needs::backslash_separator},
        {"TagnameIsFolder", {"A.TXT", "7", "d"}, {{"d/", ""}}, 10, open_error("d"), {{"d/", ""}}},
        {"EmptyTagname", {"A.TXT", "7", ""}, {}, 10, open_error(""), {}},
        {"TagnameTooLong", {"A.TXT", "7", too_long_name}, {}, 10, open_error(too_long_name), {}},
        {"ReadOnlyFile", {"A.TXT", "7", "T"}, {{"T", "keep\r\n", read_only_file}},
         10, open_error("T"), {{"T", "keep\r\n"}}, Needs::permission_bits},
        {"ReadOnlyFolder", {"A.TXT", "7", "ro/T"}, {{"ro/", "", read_only_folder}},
         10, open_error("ro/T"), {{"ro/", ""}}, Needs::permission_bits},
        {"NoDescriptorLeft", {"A.TXT", "7", "T"}, {}, 10, open_error("T"), {}, Needs::no_descriptor_left},

        // The line cannot be written: a short line fails only at the close,
        // a long one already in the formatted write.
        {"FullDeviceShortLine", {"A.TXT", "7", "/dev/full"}, {}, 11, write_error("/dev/full"), {}, Needs::full_device},
        {"FullDeviceLongLine", {long_argument, "7", "/dev/full"}, {}, 11, write_error("/dev/full"), {},
         Needs::full_device},
        // A file-size limit: the write fails with the file as the limit left it.
        {"FileSizeLimitZero", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}}, Needs::file_size_limit, 0},
        {"FileSizeLimitMidLine", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", "A.TX"}},
         Needs::file_size_limit, 4},
        // DOS writes fail as DOS reports a full disk, by moving fewer bytes,
        // or with the carry flag.
        {"WriteMovesNothing", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}}, Needs::write_fault, 0, "",
         DosFault::write_nothing},
        {"WriteMovesOneByteFewer", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", "A.TXT 7:\r"}},
         Needs::write_fault, 0, "", DosFault::write_one_fewer},
        {"WriteFails", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}}, Needs::write_fault, 0, "",
         DosFault::write_error},

        // The DOS command tail, split as DOS C compilers' start-up split it.
        {"TailQuotedBlanks", {}, {}, 0, "", {{"T", "MY FILE.C 7:\r\n"}}, Needs::command_tail, 0, " \"MY FILE.C\" 7 T"},
        {"TailEmptyQuotes", {}, {}, 0, "", {{"T", " 7:\r\n"}}, Needs::command_tail, 0, " \"\" 7 T"},
        {"TailQuotesInsideArgument", {}, {}, 0, "", {{"T", "AB CD 7:\r\n"}}, Needs::command_tail, 0,
         " A\"B C\"D 7 T"},
        {"TailTabsSeparate", {}, {}, 0, "", {{"T", "A.TXT 7:\r\n"}}, Needs::command_tail, 0, "\tA.TXT\t\t7\tT\t"},
        {"TailQuotedTab", {}, {}, 0, "", {{"T", "A\tB 7:\r\n"}}, Needs::command_tail, 0, " \"A\tB\" 7 T"},
        {"TailUnclosedQuote", {}, {}, 1, usage_text, {}, Needs::command_tail, 0, " \"A.TXT 7 T"},
        {"TailNoArguments", {}, {}, 1, usage_text, {}, Needs::command_tail, 0, "  \t "},
        {"TailOf127Bytes", {}, {}, 0, "", {{"T", tail_filename + " 7:\r\n"}}, Needs::command_tail, 0,
         " " + tail_filename + " 7 T"},
    };
}
// clang-format on

// Whether a case belongs to this run. The cases of one platform's own kind of
// argument, Windows' characters and DOS's command tail and injected faults,
// belong to that platform's runs alone, and on Windows the cases of one code
// page to the run in that code page.
bool belongs_to_this_run(const Case &c)
{
    switch (c.needs) {
    case Needs::characters:
        return config.platform == Platform::windows && config.code_page == 1252;
    case Needs::command_tail:
    case Needs::write_fault:
        return config.platform == Platform::dos;
    default: {
        const int code_page = code_page_of(c.needs);
        return config.platform != Platform::windows || code_page == 0 || code_page == config.code_page;
    }
    }
}

std::vector<Case> cases_of_this_run()
{
    std::vector<Case> ours;
    for (const Case &c : cases()) {
        if (belongs_to_this_run(c))
            ours.push_back(c);
    }
    return ours;
}

// What a run of a case leaves.
struct Result {
    Outcome outcome;
    Folder after;
};

// Runs the case here, in a fresh folder of its own.
Result run_here(const Case &c)
{
    TempDir folder;
    RunOptions options;
    if (c.needs == Needs::permission_bits) {
        // The unprivileged user must be able to reach the folder; the entries
        // made below it carry the rights that the case is about.
        options.unprivileged = true;
        fs::permissions(folder.path(), fs::perms::all);
    }
    if (c.needs == Needs::no_descriptor_left)
        options.descriptor_limit = 3; // standard input, output and error
    if (c.needs == Needs::file_size_limit)
        options.file_size_limit = c.file_size_limit;
    make_entries(folder.path(), c.before);
    const Outcome outcome = run_program(c.args, folder.path(), options);
    return {outcome, snapshot(folder.path())};
}

// DOS hands a program its command line as one tail of at most 127 bytes.
constexpr std::size_t dos_tail_room = 127;

// The command tail that a DOS shell hands the program for the case's
// arguments, each quoted where it is empty or holds a blank or a tab.
std::string dos_command_tail(const Case &c)
{
    if (c.needs == Needs::command_tail)
        return c.command_tail;
    std::string tail;
    for (const std::string &arg : c.args) {
        const bool quoted = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        tail += ' ' + (quoted ? '"' + arg + '"' : arg);
    }
    return tail;
}

// Why a DOS command tail cannot carry the case's arguments, or nothing.
std::optional<std::string> reason_dos_cannot_carry(const Case &c)
{
    for (const std::string &arg : c.args) {
        if (arg.find_first_of(std::string("\"\r\0", 3)) != std::string::npos)
            return "an argument holds a double quote, a CR or a NUL, which no DOS command tail carries";
    }
    const std::size_t length = dos_command_tail(c).size();
    if (length > dos_tail_room)
        return "its arguments take a command tail of " + std::to_string(length) + " bytes, and DOS holds " +
               std::to_string(dos_tail_room);
    return std::nullopt;
}

// Why the case cannot run here, or nothing when it can.
std::optional<std::string> reason_to_skip(const Case &c)
{
    if (auto reason = reason_to_skip(c.needs))
        return reason;
    if (config.platform == Platform::dos)
        return reason_dos_cannot_carry(c);
    return std::nullopt;
}

// Runs every case under DOSBox in one launch: the test driver (driver.cpp)
// runs the program once for each, in a directory of the case's own on the
// mounted drive, and records what it saw.
std::map<std::string, Result> run_under_dosbox(const std::vector<Case> &cases)
{
    TempDir drive;
    fs::copy_file(config.program, drive.path() / "ZELPIN.COM");
    fs::copy_file(config.dos_driver, drive.path() / "DRIVER.COM");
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

    const std::string log = (drive.path() / "dosbox.log").string();
    const pid_t pid = fork();
    if (pid == 0) {
        // Headless and silent; DOSBox's own files go to a home of its own.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0)
            child_fails("dosbox.log");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", (drive.path() / "HOME").c_str(), 1);
        const std::string mount = "mount c \"" + drive.path().string() + "\"";
        execl("/usr/bin/timeout", "timeout", "120", config.dosbox.c_str(), "-conf", config.dosbox_conf.c_str(), "-c",
              mount.c_str(), "-c", "c:", "-c", "DRIVER", "-c", "exit", static_cast<char *>(nullptr));
        child_fails("exec timeout");
    }
    int wait_status = 0;
    if (pid < 0 || waitpid(pid, &wait_status, 0) != pid)
        throw std::runtime_error(std::string("cannot run DOSBox: ") + std::strerror(errno));

    // Three bytes per case: whether the program ran, its status, how it ended.
    const std::string results = read_file(drive.path() / "RESULTS.BIN");
    if (results.size() != 3 * cases.size())
        throw std::runtime_error("the DOS driver recorded " + std::to_string(results.size() / 3) + " of " +
                                 std::to_string(cases.size()) + " cases; DOSBox said:\n" + read_file(log));
    std::map<std::string, Result> ran;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(results[3 * i + at]); };
        Outcome outcome;
        outcome.status = byte(0) == 1 && byte(2) == 0 ? byte(1) : -1;
        outcome.out = read_file(drive.path() / "STREAMS" / (directories[i] + ".1"));
        outcome.err = read_file(drive.path() / "STREAMS" / (directories[i] + ".2"));
        ran[cases[i].name] = {outcome, snapshot(drive.path() / directories[i])};
    }
    return ran;
}

// DOS: the first case that asks runs all of them that DOS can carry.
const Result &dos_result(const std::string &name)
{
    static const std::map<std::string, Result> results = [] {
        std::vector<Case> runnable;
        for (const Case &c : cases_of_this_run()) {
            if (!reason_to_skip(c))
                runnable.push_back(as_run_here(c));
        }
        return run_under_dosbox(runnable);
    }();
    return results.at(name);
}

class TagFileTest : public testing::TestWithParam<Case> {};

TEST_P(TagFileTest, Run)
{
    if (const auto reason = reason_to_skip(GetParam()))
        GTEST_SKIP() << *reason;
    const Case c = as_run_here(GetParam());

    const Result result = config.platform == Platform::dos ? dos_result(c.name) : run_here(c);

    EXPECT_EQ(result.outcome.status, c.status);
    EXPECT_EQ(result.outcome.out, "");
    EXPECT_EQ(result.outcome.err, as_stderr(c.err));
    EXPECT_EQ(result.after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagFileTest, testing::ValuesIn(cases_of_this_run()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Two runs with one tag name leave only the second run's line.
TEST(TagFile, SecondRunReplacesFirst)
{
    if (config.platform == Platform::dos)
        GTEST_SKIP() << "under DOS only the table runs, in one DOSBox launch";
    TempDir folder;
    ASSERT_EQ(run_program({"FIRST_AND_LONGER.TXT", "1000", "T"}, folder.path()).status, 0);
    const Outcome second = run_program({"B.TXT", "2", "T"}, folder.path());
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(snapshot(folder.path()), (Folder{{"T", "B.TXT 2:\r\n"}}));
}

// Random byte strings, every byte but NUL, reach the file unchanged.
TEST(TagFile, RandomArgumentsReachTheFileUnchanged)
{
    // A Windows program takes characters, and ASCII is the same in every code page.
    if (config.platform == Platform::dos)
        GTEST_SKIP() << "under DOS only the table runs, in one DOSBox launch";
    const unsigned highest_byte = config.platform == Platform::windows ? 0x7f : 0xff;
    const std::mt19937::result_type seed = 20261220;
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> byte(1, highest_byte);
    std::uniform_int_distribution<std::size_t> length(0, 80);
    auto random_bytes = [&] {
        std::string bytes(length(random), '\0');
        for (char &b : bytes)
            b = static_cast<char>(byte(random));
        return bytes;
    };

    for (int run = 0; run < 200; ++run) {
        const std::string filename = random_bytes();
        const std::string line_number = random_bytes();
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", run " << run);
        TempDir folder;
        const Outcome outcome = run_program({filename, line_number, "T"}, folder.path());
        ASSERT_EQ(outcome.status, 0) << "standard error: " << outcome.err;
        ASSERT_EQ(outcome.out, "");
        ASSERT_EQ(outcome.err, "");
        ASSERT_EQ(snapshot(folder.path()), (Folder{{"T", tag_line(filename, line_number)}}));
    }
}

} // namespace

// Takes this harness's options out of argv, leaving GoogleTest's. They must
// be known before GoogleTest is set up, since the table depends on them.
bool take_options(int &argc, char *argv[])
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = option.substr(option.find('=') + 1);
        if (option.rfind("--program=", 0) == 0) {
            config.program = value;
        } else if (option.rfind("--launcher=", 0) == 0) {
            config.launcher = value;
        } else if (option == "--windows") {
            config.platform = Platform::windows;
        } else if (option.rfind("--dos-driver=", 0) == 0) {
            config.platform = Platform::dos;
            config.dos_driver = value;
        } else if (option.rfind("--dosbox=", 0) == 0) {
            config.dosbox = value;
        } else if (option.rfind("--dosbox-conf=", 0) == 0) {
            config.dosbox_conf = value;
        } else if (option.rfind("--code-page=", 0) == 0) {
            config.code_page = std::stoi(value);
        } else if (option == "--static") {
            config.static_binary = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (config.platform == Platform::dos && (config.dosbox.empty() || config.dosbox_conf.empty())) {
        std::fprintf(stderr, "zelpin_test: --dos-driver needs --dosbox and --dosbox-conf\n");
        return false;
    }
    if (config.platform == Platform::windows && config.code_page != 932 && config.code_page != 1252) {
        std::fprintf(stderr, "zelpin_test: --windows needs --code-page=932 or --code-page=1252\n");
        return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    if (!take_options(argc, argv))
        return 2;
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "zelpin_test: unknown option %s\n", argv[1]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
