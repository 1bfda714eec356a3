// SPDX-License-Identifier: MIT
// The DOS layer's logic on the host: the command tail's split, the program's
// path after the environment, the names that a file may be created by, and
// the stream under writes that move fewer bytes than asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "command_tail.h"
#include "environment.h"
#include "file_name.h"
#include "stream.h"

namespace {

using Strings = std::vector<std::string>;

// Room for `room` bytes, and a guard byte after them that nothing may touch.
struct GuardedText {
    explicit GuardedText(std::size_t room) : bytes(room + 1, guard) {}
    char *data() { return bytes.data(); }
    bool guard_intact() const { return bytes.back() == guard; }

    static constexpr char guard = '#';
    std::vector<char> bytes;
};

Strings split(const std::string &tail, bool &within_room)
{
    const int length = static_cast<int>(tail.size());
    GuardedText text(static_cast<std::size_t>(dos::most_argument_bytes(length)));
    char unused = 0;
    std::vector<char *> arguments(static_cast<std::size_t>(dos::most_arguments(length)) + 2, &unused);
    const int count = dos::split_command_tail(tail.data(), length, text.data(), arguments.data());
    within_room = count <= dos::most_arguments(length) && text.guard_intact() && arguments.back() == &unused &&
                  arguments[static_cast<std::size_t>(count)] == nullptr;
    return Strings(arguments.begin(), arguments.begin() + count);
}

struct TailCase {
    const char *name;
    std::string tail;
    Strings arguments;
};

std::string repeated(const std::string &piece, std::size_t times)
{
    std::string text;
    while (times-- > 0)
        text += piece;
    return text;
}

const TailCase tail_cases[] = {
    {"Empty", "", {}},
    {"OnlySeparators", " \t \t", {}},
    {"BlanksSeparate", " A.TXT 7 T", {"A.TXT", "7", "T"}},
    {"TabsSeparate", "\tA\t\tB\t", {"A", "B"}},
    {"QuotesKeepBlanks", " \"MY FILE.C\" 7", {"MY FILE.C", "7"}},
    {"EmptyQuotes", " \"\" 7", {"", "7"}},
    {"QuotesInsideArgument", " AB\"C D\"E", {"ABC DE"}},
    {"UnclosedQuote", " \"A 7 T", {"A 7 T"}},
    {"CarriageReturnEnds", " A\rB", {"A"}},
    {"LengthEnds", std::string(" A B", 2), {"A"}},
    {"OrdinaryBytes", " \\DIR\\F.C \x81\x5C", {"\\DIR\\F.C", "\x81\x5C"}},
    // The most arguments that 127 bytes hold, and the most bytes.
    {"MostArguments", "A" + repeated(" A", 63), Strings(64, "A")},
    {"MostBytes", std::string(127, 'F'), {std::string(127, 'F')}},
};

class CommandTail : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTail, SplitsWithinItsRoom)
{
    bool within_room = false;
    EXPECT_EQ(split(GetParam().tail, within_room), GetParam().arguments);
    EXPECT_TRUE(within_room);
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandTail, testing::ValuesIn(tail_cases),
                         [](const auto &info) { return std::string(info.param.name); });

struct EnvironmentCase {
    const char *name;
    std::string block;
    unsigned room;
    bool found;
    std::string path;
};

const std::string count_word("\1\0", 2);

const EnvironmentCase environment_cases[] = {
    // An empty environment is one NUL, the empty string that ends it.
    {"Empty", std::string(1, '\0') + count_word + "C:\\ZELPIN.COM" + '\0', 81, true, "C:\\ZELPIN.COM"},
    {"OneString", std::string("PATH=Z:\\\0\0", 10) + count_word + "C:\\ZELPIN.COM" + '\0', 81, true, "C:\\ZELPIN.COM"},
    {"TwoStrings", std::string("A=1\0B=2\0\0", 9) + count_word + "Z.COM" + '\0', 81, true, "Z.COM"},
    {"PathCutToRoom", std::string(1, '\0') + count_word + "C:\\ZELPIN.COM" + '\0', 4, true, "C:\\"},
    {"PathEndsWithBlock", std::string(1, '\0') + count_word + "C:\\Z", 81, true, "C:\\Z"},
    {"NoPath", std::string(1, '\0'), 81, true, ""},
    {"StringsRunPastBlock", "PATH=Z:\\", 81, false, ""},
    {"NoBlock", "", 81, false, ""},
};

class Environment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(Environment, GivesTheProgramsPath)
{
    const EnvironmentCase &c = GetParam();
    // The block exactly, so that a read past it shows as the guard's bytes.
    std::vector<unsigned char> block(c.block.begin(), c.block.end());
    block.insert(block.end(), {'\0', '\0', '!', '\0'});
    GuardedText path(c.room);
    const bool found = dos::copy_program_path(block.data(), static_cast<unsigned>(c.block.size()), path.data(), c.room);
    EXPECT_EQ(found, c.found);
    if (c.found) {
        EXPECT_EQ(std::string(path.data()), c.path);
    }
    EXPECT_TRUE(path.guard_intact());
}

INSTANTIATE_TEST_SUITE_P(Blocks, Environment, testing::ValuesIn(environment_cases),
                         [](const auto &info) { return std::string(info.param.name); });

struct FileNameCase {
    const char *name;
    std::string bytes;
    bool names_a_file;
};

// A name that ends in either separator names a folder, which DOSBox would
// create as the file before it: refused, where it alone is refused.
const FileNameCase file_name_cases[] = {
    {"Plain", "T", true},
    {"InAFolder", "SUB/T", true},
    {"InAFolderByBackslash", "SUB\\T", true},
    {"EndsInSlash", "T/", false},
    {"EndsInBackslash", "T\\", false},
    {"OnlyASlash", "/", false},
    {"RootOfADrive", "C:\\", false},
    {"Empty", "", false},
    // DOSBox reads the trail byte of Shift JIS ソ as '\\'.
    {"ShiftJisTrailByte", "\x83\x5C", false},
};

class FileName : public testing::TestWithParam<FileNameCase> {};

// The name's bytes alone decide: a separator just past its length, or a
// letter there after one that ends it, changes nothing.
TEST_P(FileName, RefusesWhatEndsInASeparator)
{
    const FileNameCase &c = GetParam();
    const int length = static_cast<int>(c.bytes.size());
    for (const char after : {'/', 'X'}) {
        const std::string name = c.bytes + after;
        EXPECT_EQ(dos::names_a_file(name.data(), length), c.names_a_file) << "with '" << after << "' after it";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FileName, testing::ValuesIn(file_name_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that each write reaches in part or not at all, as the case says.
struct Moves {
    std::vector<int> moves; // bytes each write moves; -1 fails the write; past the end all move
    std::size_t writes = 0;
    std::string file;
} moves;

bool write(unsigned short, const char *data, unsigned short count, unsigned short &written)
{
    const int move = moves.writes < moves.moves.size() ? moves.moves[moves.writes] : count;
    ++moves.writes;
    if (move < 0)
        return false;
    written = static_cast<unsigned short>(std::min<int>(move, count));
    moves.file.append(data, written);
    return true;
}

// Not named print: dos::print, found by argument-dependent lookup, would take
// a call whose last argument is a string where va_list is a char * (i386,
// ppc64el).
int print_formatted(dos::Stream &stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = dos::print(stream, format, arguments);
    va_end(arguments);
    return length;
}

struct StreamCase {
    const char *name;
    bool text;
    std::size_t filename_bytes;
    std::vector<int> moves;
    std::string reached; // of the line "<filename> 7:\n", as it reaches the file
    bool succeeds;
};

const std::string long_filename(600, 'F');

const StreamCase stream_cases[] = {
    {"AllMove", false, 5, {}, "FFFFF 7:\n", true},
    {"TextEndsInCrLf", true, 5, {}, "FFFFF 7:\r\n", true},
    {"ShortWriteAtClose", false, 5, {4}, "FFFF", false},
    {"NothingMoves", false, 5, {0}, "", false},
    {"WriteFails", false, 5, {-1}, "", false},
    // A line longer than the buffer is written in two pieces.
    {"LongLineAllMoves", false, 600, {}, long_filename + " 7:\n", true},
    {"LongLineFirstPieceShort", false, 600, {511}, std::string(511, 'F'), false},
    {"LongLineSecondPieceShort", false, 600, {512, 1}, std::string(513, 'F'), false},
};

class Stream : public testing::TestWithParam<StreamCase> {};

TEST_P(Stream, WritesAPrefixAndFailsUnlessAllArrived)
{
    const StreamCase &c = GetParam();
    moves = {c.moves, 0, ""};
    char buffer[512];
    dos::Stream stream = {write, 5, c.text, false, false, 0, buffer, sizeof buffer};
    const std::string filename(c.filename_bytes, 'F');
    const int length = print_formatted(stream, "%s %s:\n", filename.c_str(), "7");
    const bool flushed = dos::flush(stream);
    EXPECT_EQ(moves.file, c.reached);
    EXPECT_EQ(length >= 0 && flushed, c.succeeds);
    if (length >= 0) {
        EXPECT_EQ(length, static_cast<int>(c.filename_bytes + 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, Stream, testing::ValuesIn(stream_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StreamCalls, UnbufferedWritesAtTheEndOfEveryCall)
{
    moves = {{}, 0, ""};
    char buffer[512];
    dos::Stream stream = {write, 2, true, true, false, 0, buffer, sizeof buffer};
    EXPECT_EQ(print_formatted(stream, "Open error : %s\n", "T"), 15);
    EXPECT_EQ(moves.file, "Open error : T\r\n");
}

// A stream whose write failed once stays failed: the close reports it, though
// nothing is left to write or a later write moves every byte.
TEST(StreamCalls, FlushStaysFalseOnceAWriteFailed)
{
    moves = {{-1}, 0, ""};
    char buffer[512];
    dos::Stream stream = {write, 5, false, false, false, 0, buffer, sizeof buffer};
    EXPECT_EQ(print_formatted(stream, "A"), 1);
    EXPECT_FALSE(dos::flush(stream));
    EXPECT_FALSE(dos::flush(stream));
    EXPECT_EQ(print_formatted(stream, "B"), 1);
    EXPECT_FALSE(dos::flush(stream));
    EXPECT_EQ(moves.file, "B");
}

TEST(StreamCalls, UnknownConversionFails)
{
    moves = {{}, 0, ""};
    char buffer[512];
    dos::Stream stream = {write, 5, false, false, false, 0, buffer, sizeof buffer};
    EXPECT_EQ(print_formatted(stream, "%s %d", "A"), -1);
    EXPECT_EQ(print_formatted(stream, "100%"), -1);
    EXPECT_EQ(print_formatted(stream, "100%%"), 4);
}

} // namespace
