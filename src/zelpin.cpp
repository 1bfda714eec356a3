// SPDX-License-Identifier: MIT
// zelpin: write a tag file, one line that points an editor at a line of a file.
//
//     zelpin filename line_number tagname
//
// The tag file holds the bytes of filename, a blank, the bytes of line_number,
// a colon and CR LF, and nothing else. The arguments are byte strings, Shift JIS
// file names included, and reach the file unchanged. The exit status tells every
// outcome apart; standard output is never written.

#include <csignal>
#include <cstdio>

namespace {

constexpr const char *version = ZELPIN_VERSION;

constexpr const char *usage_format = "ZELPIN ver.%s - Get a Tag file by Varnok\n"
                                     "    Usage : ZELPIN filename line_number tagname\n";
constexpr const char *open_error_format = "Open error : %s\n";
constexpr const char *write_error_format = "Write error : %s\n";

// The line ends in CR LF on every platform. The stream is binary and the CR LF
// is in the format, so that no C library rewrites a byte of the line: a text
// stream would end it in a bare LF on POSIX.
constexpr const char *tag_line_format = "%s %s:\r\n";
constexpr const char *tag_file_mode = "wb";

enum ExitStatus : int {
    exit_success = 0,
    exit_usage = 1,
    exit_open_error = 10,
    exit_write_error = 11,
};

// Two signals end a program at a write, before it could say so. Under a
// file-size limit the kernel sends SIGXFSZ at a write past it: the tag line's,
// and as well standard error's, when that is a file already over the limit,
// such as a build log appended to for years under one. At a write to a pipe
// or FIFO whose reader is gone it sends SIGPIPE: standard error's, piped to a
// command that has ended, or the tag line's, to a tag file that is a FIFO.
// Ignored before anything is written, the signals let each such write fail,
// with EFBIG or EPIPE: the tag line's is reported as every failed write is,
// and every outcome is still an exit status.
void let_writes_fail_instead_of_ending_the_program()
{
    (void)std::signal(SIGXFSZ, SIG_IGN);
    (void)std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char *argv[])
{
    let_writes_fail_instead_of_ending_the_program();
    // A diagnostic that cannot be written leaves nothing better to do: the
    // exit status still tells the outcome.
    if (argc <= 3) {
        (void)std::fprintf(stderr, usage_format, version);
        return exit_usage;
    }
    const char *filename = argv[1];
    const char *line_number = argv[2];
    const char *tagname = argv[3];

    std::FILE *tag = std::fopen(tagname, tag_file_mode);
    if (tag == nullptr) {
        (void)std::fprintf(stderr, open_error_format, tagname);
        return exit_open_error;
    }

    // A short line stays in the stream's buffer until the close, so a full disk
    // or an I/O error may show only there: that is a failed write too. After a
    // failed formatted write the stream is left for exit to close.
    if (std::fprintf(tag, tag_line_format, filename, line_number) < 0 || std::fclose(tag) != 0) {
        (void)std::fprintf(stderr, write_error_format, tagname);
        return exit_write_error;
    }
    return exit_success;
}
