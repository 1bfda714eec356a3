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

// Under a file-size limit the kernel ends a program with SIGXFSZ at a write
// past it, before it could say so: the tag line's write, and as well standard
// error's, when that is a file already over the limit, such as a build log
// appended to for years under one. Ignored before anything is written, the
// signal lets each such write fail with EFBIG: the tag line's is reported as
// every failed write is, and every outcome is still an exit status.
void let_file_size_limit_fail_the_writes() { (void)std::signal(SIGXFSZ, SIG_IGN); }

} // namespace

int main(int argc, char *argv[])
{
    let_file_size_limit_fail_the_writes();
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
