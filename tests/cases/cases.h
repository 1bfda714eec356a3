// SPDX-License-Identifier: MIT
// The table of cases that every platform's run takes: the arguments a case
// gives the program, what its folder holds before, and what the program must
// leave: its exit status, its standard error and every byte of every file.
#ifndef ZELPIN_TESTS_CASES_H
#define ZELPIN_TESTS_CASES_H

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

extern const std::string usage_text;
std::string open_error(const std::string &tagname);
std::string write_error(const std::string &tagname);
// The tag line the program must write: built byte by byte, not by a format.
std::string tag_line(const std::string &filename, const std::string &line_number);

// A folder's contents: relative path to content; directories end in '/' and
// have no content, and a FIFO, which has none to read, shows as fifo_content.
using Folder = std::map<std::string, std::string>;
inline const std::string fifo_content = "(a FIFO)";

struct Entry {
    std::string path; // ends in '/' for a directory
    std::string content = {};
    std::filesystem::perms mode = std::filesystem::perms::unknown;
    std::uintmax_t size = 0; // where larger than content: the file goes on, sparse, to this size
};

// What a case needs of the platform or the machine beyond running the program.
enum class Needs {
    nothing,
    permission_bits,       // writes refused by mode bits, which root writes through
    no_descriptor_left,    // the descriptor limit used up before the program starts
    file_size_limit,       // a file-size limit set before the program starts
    stderr_past_limit,     // the same, and standard error on a file already past it, appended to
    full_device,           // a device on which every write fails, /dev/full
    stderr_reader_gone,    // standard error a pipe whose reader is gone before the program starts
    fifo_reader_gone,      // tagname a FIFO whose reader goes once the program has opened it, and
                           // before its first write
    shift_jis,             // argument bytes in Shift JIS: code page 932 on Windows
    shift_jis_name,        // the same, in a name whose trail byte is 0x5C, '\\'
    code_page_1252,        // argument bytes 0x80 to 0xFF of code page 1252 on Windows
    characters,            // arguments of characters, in UTF-8 here, that only Windows takes as such
    utf16_units,           // arguments of UTF-16 units, lone surrogates too, in WTF-8 here, that only a
                           // Windows caller passes as they are
    console_stderr_pipe,   // arguments of characters, and the program attached to a console whose output
                           // code page is the case's console_output_code_page, while its standard handles
                           // stay the harness's pipes
    console_stderr_screen, // the same, with the console for its standard handles, as in a command prompt:
                           // what the console shows once the program has ended stands for standard error
    command_tail,          // a DOS command tail, as is, for DOS to split
    write_fault,           // a write or a close that DOS makes fail, injected at INT 21h
};

// Whether the case's arguments are of a kind that only a Windows program takes.
inline bool windows_only(Needs needs)
{
    return needs == Needs::characters || needs == Needs::utf16_units || needs == Needs::console_stderr_pipe ||
           needs == Needs::console_stderr_screen;
}

// How the DOS test driver makes DOS fail the program (tests/dos/driver.cpp):
// a write or a close that fails at INT 21h, or a command tail's length byte
// that says 255.
enum class DosFault : unsigned char { none, write_nothing, write_one_fewer, write_error, close_error, tail_length_255 };

// The platforms whose runs a case may skip, or leave another outcome in. A
// run is of every one that it fits, the most particular first: a Linux
// program under an emulator is of posix_emulated and of posix.
enum class Platform {
    posix,          // every Linux run
    posix_emulated, // a Linux program under an emulator such as qemu-user
    posix_dynamic,  // a Linux program linked dynamically, started by its loader
    windows,        // a Windows program under Wine, in any ANSI code page
    dos,            // a DOS program under DOSBox
};

// What a run must leave where it differs from a case's own status, standard
// error and folder.
struct Expected {
    int status = 0;
    std::string err = {};
    Folder after = {};
};

// A case, written with its fields' names, as {.name = ..., .args = ...}:
// what it leaves out is the default, a run that succeeds and writes nothing
// on standard error.
struct Case {
    std::string name;
    std::vector<std::string> args = {};
    std::vector<Entry> before = {}; // what the folder holds before the run
    int status = 0;
    std::string err = {}; // with '\n' line ends, as a POSIX program writes them
    Folder after = {};
    Needs needs = Needs::nothing;
    rlim_t file_size_limit = 0;          // with Needs::file_size_limit or stderr_past_limit, in bytes
    std::string command_tail = {};       // with Needs::command_tail: given to DOS as is, instead of args
    DosFault dos_fault = DosFault::none; // with Needs::write_fault or Needs::command_tail
    // With Windows' characters: the outcome in the run of each ANSI code page
    // that Wine gives the program, where it is another than the one above.
    std::map<int, Expected> in_ansi_code_page = {};
    // With Needs::console_stderr_pipe or console_stderr_screen: the output code
    // page of the console that the program is attached to, UTF-8's or another.
    int console_output_code_page = 65001;
    // The platforms that cannot set the case up, each with the reason: their
    // runs skip it, and no run skips a case for any other.
    std::map<Platform, std::string> cannot_set_up = {};
    // A platform's own outcome, where it differs from the one above.
    std::map<Platform, Expected> outcome_on = {};
};

inline std::ostream &operator<<(std::ostream &os, const Case &c) { return os << c.name; }

// Every case of every platform; each run takes those that belong to it.
std::vector<Case> cases();

#endif
