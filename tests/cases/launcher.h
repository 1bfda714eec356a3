// SPDX-License-Identifier: MIT
// A platform's way of starting the program: directly, under an emulator or
// Wine, or through the DOS test driver under DOSBox. The table and its checks
// (zelpin_test.cpp) are the same for all; a launcher says which cases its
// platform takes and which platforms of the table it is, and runs them. The
// table, never the launcher, says which cases a platform cannot set up.
#ifndef ZELPIN_TESTS_LAUNCHER_H
#define ZELPIN_TESTS_LAUNCHER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cases.h"

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// What a run of a case leaves.
struct Result {
    Outcome outcome;
    Folder after;
    // What the platform saw go wrong that neither the outcome nor the folder
    // shows, such as a DOS program that never ended; empty when nothing did.
    std::string failure = {};
};

// The harness's options, which name the program under test and its platform.
struct Options {
    std::string program;
    std::string launcher; // a program to start it with: an emulator, or Wine
    bool windows = false; // the program is a Windows program, run under Wine
    int code_page = 0;    // with windows: 932, 1252 or 65001
    std::string spawn;    // with windows: the Windows program that starts it as a Windows caller would
    bool static_binary = false;
    std::string dos_driver; // the program is a DOS program, run by this driver
    std::string dos_check;  // with dos_driver: the program it checks its safeguards with
    std::string dosbox;     // with dos_driver: DOSBox, and its configuration
    std::string dosbox_conf;
};

class Launcher {
public:
    virtual ~Launcher() = default;

    // Whether the case is one of this run's. The cases of one platform's own
    // kind of argument, Windows' characters and DOS's command tail and
    // injected faults, belong to that platform's runs alone.
    virtual bool takes(const Case &c) const;

    // The platforms that this run is of, the most particular first.
    virtual std::vector<Platform> platforms() const = 0;

    // Why the table says that this run's platform cannot set the case up, or
    // nothing when it can: the table's reason for the first of platforms()
    // that it names. No run skips a case for another reason.
    std::optional<std::string> reason_to_skip(const Case &c) const;

    // Why this platform finds that it cannot run the case, whatever the table
    // says; nothing when it can. A case that the table does not skip here,
    // and that this names, fails.
    virtual std::optional<std::string> cannot_run(const Case &) const { return std::nullopt; }

    // The case as this platform must leave it: the table's outcome for the
    // first of platforms() that it gives one for, and then its arguments as
    // this platform gives them to the program, and its standard error and
    // file names as the program leaves them here.
    Case as_seen_here(Case c) const;

    // Runs each case, as seen here, in a fresh folder of its own.
    virtual std::vector<Result> run(const std::vector<Case> &cases) = 0;

protected:
    // The case's arguments, standard error and file names in this
    // platform's terms: its code page, its capitals, its line ends.
    virtual Case in_its_terms(Case c) const { return c; }
};

// Standard error as a text stream writes it on Windows and DOS: each line
// ends in CR LF.
std::string with_crlf_line_ends(const std::string &text);

// The case with every name of a file that it makes or finds renamed.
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

std::unique_ptr<Launcher> direct_launcher(const Options &options);
std::unique_ptr<Launcher> wine_launcher(const Options &options);
std::unique_ptr<Launcher> dosbox_launcher(const Options &options);

#endif
