// SPDX-License-Identifier: MIT
// End-to-end tests of zelpin: each case runs the built program as a child
// process with an exact argument vector in a fresh folder, then checks its exit
// status, standard output, standard error and every file in the folder, byte
// for byte. The cases are one table (cases.cpp); how the program is started on
// its platform is a launcher's business (launch/). A case is skipped only
// where the table says that the run's platform cannot set it up, and then
// with the table's reason, on a line of its own that CI's gate reads
// (tools/platform-summary); a case that the platform finds it cannot run,
// and that the table does not skip there, fails.
//
// Options, besides GoogleTest's own, name the program under test:
//   --program=PATH     the program (required)
//   --launcher=PATH    a program to start it with: an emulator, or Wine
//   --static           the program is linked statically
//   --windows          the program is a Windows program, started under Wine
//   --code-page=N      with --windows: the ANSI code page that Wine gives it,
//                      932 under a Japanese locale, 1252 under en_US, 65001
//                      where its manifest asks for UTF-8
//   --spawn=PATH       with --windows: tests/windows/spawn_units.exe, which
//                      starts the program with exact UTF-16 units, as only a
//                      Windows caller can
//   --dos-driver=PATH  the program is a DOS program, which this DOS test
//                      driver runs under DOSBox
//   --dos-check=PATH   with --dos-driver: the DOS program that the driver
//                      checks its own safeguards with (tests/dos/self_check.cpp)
//   --dosbox=PATH      with --dos-driver: DOSBox
//   --dosbox-conf=PATH with --dos-driver: DOSBox's configuration
//   --statuses         runs nothing: prints a line for each case of this
//                      run, its name and its status as the platform sees
//                      it, or "skip", for the manual's test to read
//   --names            runs nothing: prints the name of each case of the
//                      table, every platform's, a line each
//   --outcomes         runs nothing: prints a line for each case of this
//                      run that it does not skip, its status as the platform
//                      sees it and the first line of its standard error, the
//                      tag file's name in it as "tagname", for the README's
//                      table of statuses

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cases.h"
#include "launcher.h"

namespace {

Options options;                    // set by main before any test runs
std::unique_ptr<Launcher> launcher; // made of them
bool print_statuses = false;
bool print_names = false;

// What a table's skip says before its reason, which tools/platform-summary
// looks for to know the skip as the table's.
const char table_skip[] = "the table says that this platform cannot set it up: ";
bool print_outcomes = false;

std::vector<Case> cases_of_this_run()
{
    std::vector<Case> ours;
    for (const Case &c : cases()) {
        if (launcher->takes(c))
            ours.push_back(c);
    }
    return ours;
}

// The names of the table's cases that this run of the tests selects.
std::vector<std::string> selected_case_names()
{
    std::vector<std::string> names;
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite &suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo &test = *suite.GetTestInfo(j);
            const std::string name = test.name();
            if (test.should_run() && test.value_param() != nullptr)
                names.push_back(name.substr(name.find('/') + 1));
        }
    }
    return names;
}

// What the case left. The selected cases that the platform can set up run
// together when the first of them asks, so that a launcher may run them in
// one go: DOSBox runs them all in one launch.
const Result &result_of(const std::string &name)
{
    static const std::map<std::string, Result> results = [] {
        std::vector<std::string> selected = selected_case_names();
        std::vector<Case> runnable;
        for (const Case &c : cases_of_this_run()) {
            if (std::find(selected.begin(), selected.end(), c.name) != selected.end() && !launcher->reason_to_skip(c) &&
                !launcher->cannot_run(c))
                runnable.push_back(launcher->as_seen_here(c));
        }
        const std::vector<Result> ran = launcher->run(runnable);
        std::map<std::string, Result> by_name;
        for (std::size_t i = 0; i < runnable.size(); ++i)
            by_name[runnable[i].name] = ran[i];
        return by_name;
    }();
    return results.at(name);
}

class TagFileTest : public testing::TestWithParam<Case> {};

TEST_P(TagFileTest, Run)
{
    if (const auto reason = launcher->reason_to_skip(GetParam())) {
        if (reason->empty())
            FAIL() << "the table says that this platform cannot set it up, and gives no reason";
        GTEST_SKIP() << table_skip << *reason;
    }
    if (const auto reason = launcher->cannot_run(GetParam()))
        FAIL() << "this platform cannot set it up, and the table does not say so: " << *reason;
    const Case c = launcher->as_seen_here(GetParam());

    const Result &result = result_of(c.name);

    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.outcome.status, c.status);
    EXPECT_EQ(result.outcome.out, "");
    EXPECT_EQ(result.outcome.err, c.err);
    EXPECT_EQ(result.after, c.after);
}

// The table depends on the platform, so the launcher is made before this.
INSTANTIATE_TEST_SUITE_P(Cases, TagFileTest, testing::ValuesIn(cases_of_this_run()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Runs one case of the tests' own, as this platform sees it.
Result run_one(const Case &c) { return launcher->run({launcher->as_seen_here(c)}).at(0); }

// Two runs with one tag name leave only the second run's line.
TEST(TagFile, SecondRunReplacesFirst)
{
    const Result first = run_one({.name = "First", .args = {"FIRST_AND_LONGER.TXT", "1000", "T"}});
    ASSERT_EQ(first.failure, "");
    ASSERT_EQ(first.outcome.status, 0);
    std::vector<Entry> left_by_first;
    for (const auto &[path, content] : first.after)
        left_by_first.push_back({path, content});
    ASSERT_EQ(left_by_first.size(), 1U);

    const Result second = run_one({.name = "Second", .args = {"B.TXT", "2", "T"}, .before = left_by_first});
    EXPECT_EQ(second.failure, "");
    EXPECT_EQ(second.outcome.status, 0);
    EXPECT_EQ(second.after, (Folder{{left_by_first[0].path, "B.TXT 2:\r\n"}}));
}

// Random byte strings, every byte but NUL, reach the file unchanged.
TEST(TagFile, RandomArgumentsReachTheFileUnchanged)
{
    if (!options.dos_driver.empty())
        GTEST_SKIP() << "a DOS command tail carries neither a double quote nor a CR, nor more than 127 bytes";
    // A Windows program takes characters, and ASCII is the same in every code page.
    const unsigned highest_byte = options.windows ? 0x7f : 0xff;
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

    std::vector<Case> runs;
    for (int run = 0; run < 200; ++run) {
        const std::string filename = random_bytes();
        const std::string line_number = random_bytes();
        runs.push_back(launcher->as_seen_here({.name = "Random" + std::to_string(run),
                                               .args = {filename, line_number, "T"},
                                               .after = {{"T", tag_line(filename, line_number)}}}));
    }
    const std::vector<Result> results = launcher->run(runs);
    for (std::size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", run " << run);
        const Outcome &outcome = results[run].outcome;
        ASSERT_EQ(outcome.status, 0) << "standard error: " << outcome.err;
        ASSERT_EQ(outcome.out, "");
        ASSERT_EQ(outcome.err, "");
        ASSERT_EQ(results[run].after, runs[run].after);
    }
}

// Takes this harness's options out of argv, leaving GoogleTest's.
void take_options(int &argc, char *argv[])
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const std::string value = option.substr(option.find('=') + 1);
        if (option.rfind("--program=", 0) == 0) {
            options.program = value;
        } else if (option.rfind("--launcher=", 0) == 0) {
            options.launcher = value;
        } else if (option == "--windows") {
            options.windows = true;
        } else if (option.rfind("--dos-driver=", 0) == 0) {
            options.dos_driver = value;
        } else if (option.rfind("--dos-check=", 0) == 0) {
            options.dos_check = value;
        } else if (option.rfind("--dosbox=", 0) == 0) {
            options.dosbox = value;
        } else if (option.rfind("--dosbox-conf=", 0) == 0) {
            options.dosbox_conf = value;
        } else if (option.rfind("--spawn=", 0) == 0) {
            options.spawn = value;
        } else if (option.rfind("--code-page=", 0) == 0) {
            options.code_page = std::stoi(value);
        } else if (option == "--statuses") {
            print_statuses = true;
        } else if (option == "--names") {
            print_names = true;
        } else if (option == "--outcomes") {
            print_outcomes = true;
        } else if (option == "--static") {
            options.static_binary = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

// The launcher that the options name, or nothing and a message.
std::unique_ptr<Launcher> make_launcher()
{
    if (!options.dos_driver.empty()) {
        if (options.dos_check.empty() || options.dosbox.empty() || options.dosbox_conf.empty()) {
            std::fprintf(stderr, "zelpin_test: --dos-driver needs --dos-check, --dosbox and --dosbox-conf\n");
            return nullptr;
        }
        return dosbox_launcher(options);
    }
    if (options.windows) {
        if (options.code_page != 932 && options.code_page != 1252 && options.code_page != 65001) {
            std::fprintf(stderr, "zelpin_test: --windows needs --code-page=932, 1252 or 65001\n");
            return nullptr;
        }
        if (options.spawn.empty()) {
            std::fprintf(stderr, "zelpin_test: --windows needs --spawn\n");
            return nullptr;
        }
        return wine_launcher(options);
    }
    return direct_launcher(options);
}

} // namespace

int main(int argc, char *argv[])
{
    // The launcher must be known before GoogleTest is set up, since the table
    // depends on it.
    take_options(argc, argv);
    launcher = make_launcher();
    if (!launcher)
        return 2;
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "zelpin_test: unknown option %s\n", argv[1]);
        return 2;
    }
    if (print_names) {
        for (const Case &c : cases())
            std::printf("%s\n", c.name.c_str());
        return 0;
    }
    if (print_outcomes) {
        for (const Case &c : cases_of_this_run()) {
            if (launcher->reason_to_skip(c))
                continue;
            const Case seen = launcher->as_seen_here(c);
            std::string err = seen.err.substr(0, seen.err.find('\n'));
            if (seen.args.size() >= 3 && !seen.args[2].empty()) {
                for (std::size_t at = err.find(seen.args[2]); at != std::string::npos; at = err.find(seen.args[2], at + 7))
                    err.replace(at, seen.args[2].size(), "tagname");
            }
            std::printf("%d %s\n", seen.status, err.c_str());
        }
        return 0;
    }
    if (print_statuses) {
        for (const Case &c : cases_of_this_run()) {
            if (launcher->reason_to_skip(c))
                std::printf("%s skip\n", c.name.c_str());
            else
                std::printf("%s %d\n", c.name.c_str(), launcher->as_seen_here(c).status);
        }
        return 0;
    }
    return RUN_ALL_TESTS();
}
