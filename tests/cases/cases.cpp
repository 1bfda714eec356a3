// SPDX-License-Identifier: MIT
// The table of cases. A case gives the arguments as the bytes that the
// program receives; a platform whose program receives something else, such
// as Windows' characters or DOS's one command tail, makes it of those bytes
// (see the launchers).

#include "cases.h"

namespace fs = std::filesystem;

// ZELPIN_VERSION: the version of the program under test, from the build.
const std::string usage_text = "ZELPIN ver." ZELPIN_VERSION " - Get a Tag file by Varnok\n"
                               "    Usage : ZELPIN filename line_number tagname\n";

std::string open_error(const std::string &tagname) { return "Open error : " + tagname + "\n"; }
std::string write_error(const std::string &tagname) { return "Write error : " + tagname + "\n"; }

std::string tag_line(const std::string &filename, const std::string &line_number)
{
    return filename + ' ' + line_number + ':' + '\r' + '\n';
}

namespace {

// Far longer than any stream buffer, and still within the 32767 characters of a
// Windows command line.
const std::string long_argument(24 * 1024, 'a');
const std::string too_long_name(4096, 'n');
// A tag name of 300 bytes through four folders, past the 260 units of a
// Windows path that asks for no more than MAX_PATH.
const std::string long_folder(72, 'd');
const std::string long_path = long_folder + "/" + long_folder + "/" + long_folder + "/" + long_folder + "/";
const std::string long_tagname = long_path + "LONG.TAG";
// With " ", " 7 T" around it, a command tail of exactly 127 bytes.
const std::string tail_filename(122, 'F');
// 日 17,000 times, within a command line's 32767 units: 34,000 bytes in code
// page 932 and 51,000 in UTF-8, past the 32 KiB of a byte for each unit.
std::string repeated(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
const std::string long_japanese_name = repeated("\u65e5", 17000);
const std::string long_shift_jis_name = repeated("\x93\xfa", 17000);
const std::string shift_jis_so = "\x83\x5c";            // ソ: its second byte is '\\'
const std::string shift_jis_hyou = "\x95\x5c";          // 表
const std::string shift_jis_nihon = "\x93\xfa\x96\x7b"; // 日本
const std::string nihon = "\u65e5\u672c";               // 日本, in UTF-8
const std::string fullwidth_seven = "\uff17";           // ７
const std::string shift_jis_fullwidth_seven = "\x82\x56";
const std::string fullwidth_reverse_solidus = "\uff3c"; // ＼, which best fit makes '\\'
// Two characters that code page 1252 lacks, and has look-alikes of: "\\7".
const std::string fullwidth_look_alikes = fullwidth_reverse_solidus + fullwidth_seven;
const std::string shift_jis_fullwidth_look_alikes = "\x81\x5f" + shift_jis_fullwidth_seven;
const std::string replacement_character = "\ufffd";
// Ä\é\ｱ.TAG: code page 932 lacks the first two, which it would best-fit as A
// and e, and 1252 the halfwidth katakana, 0xB1 in 932.
const std::string latin_and_halfwidth = "\u00c4\\\u00e9\\\uff71.TAG";
// WTF-8, which carries a lone surrogate as UTF-8 would carry its code point.
const std::string lone_high_surrogate = "\xed\xa0\x80"; // U+D800
const std::string lone_low_surrogate = "\xed\xb0\x80";  // U+DC00
// One byte past what a 32-bit file offset reaches: a program built without
// large-file support cannot even open such a file to empty it.
constexpr std::uintmax_t over_2_gib = (std::uintmax_t{1} << 31) + 1;
// Why platforms cannot set a case up, where more than one case has the
// reason.
const std::string backslash_ordinary = "only Windows and DOS read a backslash in a file name as a directory separator";
const std::map<Platform, std::string> no_file_size_limit = {
    {Platform::windows, "Windows has no file-size limit, and under Wine the limit's SIGXFSZ ends the process, since a "
                        "Windows program cannot ignore a POSIX signal"},
    {Platform::dos, "DOS has no file-size limit"}};
const std::map<Platform, std::string> no_full_device = {
    {Platform::dos, "DOS has no full device; the DOS cases make writes fail at INT 21h instead"}};
const std::map<Platform, std::string> no_pipe_whose_reader_goes = {
    {Platform::dos, "DOS has no pipe whose reader can go: COMMAND's | runs one program after the other, "
                    "through a file"}};
const std::map<Platform, std::string> mode_bits_bind_not_wine = {
    {Platform::windows, "Wine's server opens the program's files, with the rights of the caller, root, which mode bits "
                        "do not bind; and the prefix and server serve no other user"}};
std::string longer_than_a_tail(const std::string &what)
{
    return what + " takes more than the 127 bytes of a DOS command tail";
}

constexpr fs::perms read_only_file = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms read_only_folder =
    read_only_file | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// A character at each edge of UTF-8's forms and of UTF-16's, the replacement
// character and the last of all, with its bytes in the ANSI code pages that
// hold it exactly, as Windows' tables for them say; Wine's say the same.
struct BoundaryCharacter {
    std::string name;
    std::string utf8;
    std::map<int, std::string> in_ansi_code_page;
};

const BoundaryCharacter boundary_characters[] = {
    {"Delete", "\u007f", {{932, "\x7f"}, {1252, "\x7f"}}}, // the last of one byte
    // 932 maps byte 0x80 and U+0080 to each other; 1252's 0x80 is the euro
    // sign, and no byte of it stands for U+0080.
    {"FirstOfTwoBytes", "\u0080", {{932, "\x80"}}},
    {"LastOfTwoBytes", "\u07ff", {}},
    {"FirstOfThreeBytes", "\u0800", {}},
    {"ReplacementCharacter", "\ufffd", {}},
    {"FirstOfFourBytes", "\U00010000", {}}, // the first of a surrogate pair
    {"Emoji", "\U0001f600", {}},
    {"LastCodePoint", "\U0010ffff", {}},
    // Code page 932 is Windows' own Shift JIS, a superset of it: its NEC and
    // IBM extensions, which strict Shift JIS readers refuse, are written too.
    {"NecCircledOne", "\u2460", {{932, "\x87\x40"}}},
    {"IbmTaka", "\u9ad9", {{932, "\xfb\xfc"}}},
    // The characters that Shift JIS readers of a Mac, Linux or the web give
    // for seven codes of JIS X 0208 are not in it; the characters that
    // code page 932 reads those codes as, and Windows types, are.
    {"WaveDash", "\u301c", {}},
    {"MinusSign", "\u2212", {}},
    {"EmDash", "\u2014", {{1252, "\x97"}}},
    {"DoubleVerticalLine", "\u2016", {}},
    {"CentSign", "\u00a2", {{1252, "\xa2"}}},
    {"PoundSign", "\u00a3", {{1252, "\xa3"}}},
    {"NotSign", "\u00ac", {{1252, "\xac"}}},
    {"FullwidthTilde", "\uff5e", {{932, "\x81\x60"}}},
    {"FullwidthHyphenMinus", "\uff0d", {{932, "\x81\x7c"}}},
    {"HorizontalBar", "\u2015", {{932, "\x81\x5c"}}},
    {"ParallelTo", "\u2225", {{932, "\x81\x61"}}},
    {"FullwidthCentSign", "\uffe0", {{932, "\x81\x91"}}},
    {"FullwidthPoundSign", "\uffe1", {{932, "\x81\x92"}}},
    {"FullwidthNotSign", "\uffe2", {{932, "\x81\xca"}}},
};

// Each boundary character in a tag name, which names its file exactly, and in
// filename, which reaches the line only in a code page that holds it, as UTF-8
// does every one.
std::vector<Case> boundary_character_cases()
{
    std::vector<Case> cases;
    for (const BoundaryCharacter &character : boundary_characters) {
        const std::string tagname = character.utf8 + ".TAG";
        cases.push_back({.name = character.name + "Tagname",
                         .args = {"A.TXT", "7", tagname},
                         .after = {{tagname, "A.TXT 7:\r\n"}},
                         .needs = Needs::characters});
        Case filename{.name = character.name + "Filename",
                      .args = {character.utf8, "7", "T"},
                      .status = 11,
                      .err = write_error("T"),
                      .after = {{"T", ""}},
                      .needs = Needs::characters};
        for (const auto &[code_page, bytes] : character.in_ansi_code_page)
            filename.in_ansi_code_page[code_page] = {.after = {{"T", tag_line(bytes, "7")}}};
        filename.in_ansi_code_page[65001] = {.after = {{"T", tag_line(character.utf8, "7")}}};
        cases.push_back(filename);
    }
    return cases;
}

// In a console of each output code page, as in a command prompt, the message
// shows the name as it was typed, 存在しない\タグ.TAG in a folder that does not
// exist. Written in the console's code page through the C runtime, which
// widens each byte to the character of that value, it would show each lead
// byte as nothing and each trail byte as a Latin-1 letter; in 1252, which
// lacks the name, as '?'. The euro sign is 0x80 in code page 1252: widened,
// U+0080, which shows nothing.
std::vector<Case> console_screen_cases()
{
    const std::string japanese = "\u5b58\u5728\u3057\u306a\u3044\\\u30bf\u30b0.TAG";
    const std::string euro = "\u20ac\\\u00c4\u00e9.TAG";
    const auto shows = [](int console_output_code_page, const std::string &name, const std::string &tagname) {
        return Case{.name = "ConsoleScreen" + std::to_string(console_output_code_page) + "Shows" + name,
                    .args = {"A.TXT", "7", tagname},
                    .status = 10,
                    .err = open_error(tagname),
                    .needs = Needs::console_stderr_screen,
                    .console_output_code_page = console_output_code_page};
    };
    return {shows(932, "JapaneseName", japanese), shows(1252, "JapaneseName", japanese),
            shows(65001, "JapaneseName", japanese), shows(1252, "EuroSign", euro)};
}

} // namespace

// clang-format off
std::vector<Case> cases()
{
    std::vector<Case> table = {
        // Too few arguments: the usage text, and nothing is opened or created.
        {.name = "NoArguments", .status = 1, .err = usage_text},
        {.name = "OneArgument", .args = {"A.TXT"}, .status = 1, .err = usage_text},
        {.name = "TwoArguments", .args = {"A.TXT", "7"}, .status = 1, .err = usage_text},
        {.name = "TwoArgumentsTouchNoFile", .args = {"A.TXT", "T"}, .before = {{"T", "old"}}, .status = 1,
         .err = usage_text, .after = {{"T", "old"}}},

        // The tag line, exactly.
        {.name = "ShortestExample", .args = {"A.TXT", "7", "T"}, .after = {{"T", "A.TXT 7:\r\n"}}},
        {.name = "Example", .args = {"LETTER.TXT", "42", "HERE.TAG"}, .after = {{"HERE.TAG", "LETTER.TXT 42:\r\n"}}},
        {.name = "FourthArgumentIgnored", .args = {"A.TXT", "7", "T", "U"}, .after = {{"T", "A.TXT 7:\r\n"}}},
        {.name = "ManyArgumentsIgnored", .args = {"A.TXT", "7", "T", "U", "V", "", "-x"},
         .after = {{"T", "A.TXT 7:\r\n"}}},
        {.name = "LineNumberWithLetters", .args = {"A.TXT", "abc", "T"}, .after = {{"T", "A.TXT abc:\r\n"}}},
        {.name = "LineNumberWithSign", .args = {"A.TXT", "+-3", "T"}, .after = {{"T", "A.TXT +-3:\r\n"}}},
        {.name = "LineNumberRange", .args = {"A.TXT", "10-20", "T"}, .after = {{"T", "A.TXT 10-20:\r\n"}}},
        {.name = "FilenameWithBlanks", .args = {"MY  LETTER.TXT", "7", "T"}, .after = {{"T", "MY  LETTER.TXT 7:\r\n"}}},
        {.name = "FilenameWithQuotes", .args = {"\"A B\".TXT", "7", "T"}, .after = {{"T", "\"A B\".TXT 7:\r\n"}},
         .cannot_set_up = {{Platform::dos, "a DOS command tail carries no double quote within an argument"}}},
        {.name = "BlanksAroundArguments", .args = {" A.TXT ", " 7 ", "T"}, .after = {{"T", " A.TXT   7 :\r\n"}}},
        {.name = "EmptyFilename", .args = {"", "7", "T"}, .after = {{"T", " 7:\r\n"}}},
        {.name = "EmptyLineNumber", .args = {"A.TXT", "", "T"}, .after = {{"T", "A.TXT :\r\n"}}},
        {.name = "EmptyFilenameAndLineNumber", .args = {"", "", "T"}, .after = {{"T", " :\r\n"}}},
        {.name = "PercentSigns", .args = {"%s%n%d.TXT", "%x%%", "T"}, .after = {{"T", "%s%n%d.TXT %x%%:\r\n"}}},
        {.name = "BackslashPath", .args = {"C:\\DOC\\A.TXT", "7", "T"}, .after = {{"T", "C:\\DOC\\A.TXT 7:\r\n"}}},
        {.name = "LineFeedInArgument", .args = {"A\nB", "7\n", "T"}, .after = {{"T", "A\nB 7\n:\r\n"}}},
        {.name = "CarriageReturnInArgument", .args = {"A\rB", "\r\n7", "T"}, .after = {{"T", "A\rB \r\n7:\r\n"}},
         .cannot_set_up = {{Platform::dos, "a CR ends a DOS command tail"}}},
        {.name = "ControlBytes", .args = {"\x01\x09\x1a\x1b", "\x7f", "T"},
         .after = {{"T", "\x01\x09\x1a\x1b \x7f:\r\n"}}},
        {.name = "ShiftJisFilename", .args = {shift_jis_so + shift_jis_hyou + ".TXT", "7", "T"},
         .after = {{"T", shift_jis_so + shift_jis_hyou + ".TXT 7:\r\n"}}, .needs = Needs::shift_jis},
        {.name = "ShiftJisTagname", .args = {"A.TXT", "7", shift_jis_nihon + shift_jis_so + ".TAG"},
         .after = {{shift_jis_nihon + shift_jis_so + ".TAG", "A.TXT 7:\r\n"}}, .needs = Needs::shift_jis_name,
         .cannot_set_up = {{Platform::dos, "DOSBox, unlike a Japanese DOS, reads the trail byte 0x5C of a Shift JIS "
                                           "name as a directory separator"}}},
        {.name = "HighBytes", .args = {"\x80\xa0\xfe\xff", "\xff", "T"}, .after = {{"T", "\x80\xa0\xfe\xff \xff:\r\n"}},
         .needs = Needs::code_page_1252},
        // A tag name with a byte from 0x80 on. DOSBox 0.74 creates no file
        // whose name holds one, where DOS would: the open fails.
        {.name = "HighByteTagname", .args = {"A.TXT", "7", "\xe9.TAG"}, .after = {{"\xe9.TAG", "A.TXT 7:\r\n"}},
         .needs = Needs::code_page_1252,
         .outcome_on = {{Platform::dos, {.status = 10, .err = open_error("\xe9.TAG")}}}},

        // Windows takes characters: the line gets them in the ANSI code page,
        // exactly, or not at all; the tag file is opened by its own name.
        {.name = "Latin1Letter", .args = {"\u00e9.TXT", "7", "T"}, .after = {{"T", "\xe9.TXT 7:\r\n"}},
         .needs = Needs::characters,
         .in_ansi_code_page = {{932, {.status = 11, .err = write_error("T"), .after = {{"T", ""}}}},
                               {65001, {.after = {{"T", "\u00e9.TXT 7:\r\n"}}}}}},
        {.name = "JapaneseFilename", .args = {nihon + ".TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", ""}}, .needs = Needs::characters,
         .in_ansi_code_page = {{932, {.after = {{"T", shift_jis_nihon + ".TXT 7:\r\n"}}}},
                               {65001, {.after = {{"T", nihon + ".TXT 7:\r\n"}}}}}},
        {.name = "JapaneseFilenameOver32KiBInCodePage", .args = {long_japanese_name, "7", "T"}, .status = 11,
         .err = write_error("T"), .after = {{"T", ""}}, .needs = Needs::characters,
         .in_ansi_code_page = {{932, {.after = {{"T", long_shift_jis_name + " 7:\r\n"}}}},
                               {65001, {.after = {{"T", long_japanese_name + " 7:\r\n"}}}}}},
        {.name = "FullwidthDigitLineNumber", .args = {"A.TXT", fullwidth_seven, "T"}, .status = 11,
         .err = write_error("T"), .after = {{"T", ""}}, .needs = Needs::characters,
         .in_ansi_code_page = {{932, {.after = {{"T", "A.TXT " + shift_jis_fullwidth_seven + ":\r\n"}}}},
                               {65001, {.after = {{"T", "A.TXT " + fullwidth_seven + ":\r\n"}}}}}},
        {.name = "FullwidthReverseSolidusTagname", .args = {"A.TXT", "7", "sub" + fullwidth_reverse_solidus + "X"},
         .before = {{"sub/", ""}}, .after = {{"sub/", ""}, {"sub" + fullwidth_reverse_solidus + "X", "A.TXT 7:\r\n"}},
         .needs = Needs::characters},
        {.name = "JapaneseTagname", .args = {"A.TXT", "7", nihon + ".TAG"}, .after = {{nihon + ".TAG", "A.TXT 7:\r\n"}},
         .needs = Needs::characters},
        {.name = "OptionLikeArguments", .args = {"-h", "--help", "-o"}, .after = {{"-o", "-h --help:\r\n"}}},
        {.name = "SlashOptionLikeArguments", .args = {"/?", "/h", "T"}, .after = {{"T", "/? /h:\r\n"}}},
        {.name = "LongFilename", .args = {long_argument, "7", "T"}, .after = {{"T", long_argument + " 7:\r\n"}},
         .cannot_set_up = {{Platform::dos, longer_than_a_tail("its filename of 24 KiB")}}},
        {.name = "TagInSubfolder", .args = {"A.TXT", "7", "sub/T"}, .before = {{"sub/", ""}},
         .after = {{"sub/", ""}, {"sub/T", "A.TXT 7:\r\n"}}},
        {.name = "LongTagnameThroughFolders", .args = {"A.TXT", "7", long_tagname}, .before = {{long_path, ""}},
         .after = {{long_path.substr(0, 73), ""}, {long_path.substr(0, 146), ""}, {long_path.substr(0, 219), ""},
                   {long_path, ""}, {long_tagname, "A.TXT 7:\r\n"}},
         .cannot_set_up = {{Platform::dos, longer_than_a_tail("its tag name of 300 bytes")}}},
        {.name = "ExistingFileTruncated", .args = {"A.TXT", "7", "T"},
         .before = {{"T", "LETTER.TXT 12345:\r\nmore text\r\n"}}, .after = {{"T", "A.TXT 7:\r\n"}}},
        {.name = "ExistingFileOver2GiBTruncated", .args = {"A.TXT", "7", "T"},
         .before = {{.path = "T", .content = "LETTER.TXT 12345:\r\n", .size = over_2_gib}},
         .after = {{"T", "A.TXT 7:\r\n"}}},
        {.name = "BackslashInPosixTagname", .args = {"A.TXT", "7", "sub\\T"}, .before = {{"sub/", ""}},
         .after = {{"sub/", ""}, {"sub\\T", "A.TXT 7:\r\n"}},
         .cannot_set_up = {{Platform::windows, "Windows reads a backslash in a file name as a directory separator"},
                           {Platform::dos, "DOS reads a backslash in a file name as a directory separator"}}},
        {.name = "BackslashPathTagname", .args = {"A.TXT", "7", "sub\\T"}, .before = {{"sub/", ""}},
         .after = {{"sub/", ""}, {"sub/T", "A.TXT 7:\r\n"}}, .cannot_set_up = {{Platform::posix, backslash_ordinary}}},
        {.name = "OtherFilesUntouched", .args = {"A.TXT", "7", "T"}, .before = {{"A.TXT", "text\n"}},
         .after = {{"A.TXT", "text\n"}, {"T", "A.TXT 7:\r\n"}}},

        // The tag file cannot be opened: nothing is created or changed.
        {.name = "MissingFolder", .args = {"A.TXT", "7", "nodir/T"}, .status = 10, .err = open_error("nodir/T")},
        {.name = "MissingFolderShiftJis", .args = {"A.TXT", "7", "nodir/" + shift_jis_hyou + ".TAG"}, .status = 10,
         .err = open_error("nodir/" + shift_jis_hyou + ".TAG"), .needs = Needs::shift_jis},
        {.name = "MissingFolderBackslash", .args = {"A.TXT", "7", "nodir\\T"}, .status = 10,
         .err = open_error("nodir\\T"), .cannot_set_up = {{Platform::posix, backslash_ordinary}}},
        {.name = "TagnameIsFolder", .args = {"A.TXT", "7", "d"}, .before = {{"d/", ""}}, .status = 10,
         .err = open_error("d"), .after = {{"d/", ""}}},
        // A name that ends in a separator names a folder, and no file is
        // created by it; on Linux a backslash is an ordinary byte of a name.
        {.name = "TagnameEndsInSlash", .args = {"A.TXT", "7", "T/"}, .status = 10, .err = open_error("T/")},
        {.name = "TagnameEndsInBackslash", .args = {"A.TXT", "7", "T\\"}, .status = 10, .err = open_error("T\\"),
         .outcome_on = {{Platform::posix, {.after = {{"T\\", "A.TXT 7:\r\n"}}}}}},
        {.name = "EmptyTagname", .args = {"A.TXT", "7", ""}, .status = 10, .err = open_error("")},
        {.name = "TagnameTooLong", .args = {"A.TXT", "7", too_long_name}, .status = 10,
         .err = open_error(too_long_name),
         .cannot_set_up = {{Platform::dos, longer_than_a_tail("its tag name of 4096 bytes")}}},
        {.name = "ReadOnlyFile", .args = {"A.TXT", "7", "T"},
         .before = {{.path = "T", .content = "keep\r\n", .mode = read_only_file}}, .status = 10,
         .err = open_error("T"), .after = {{"T", "keep\r\n"}}, .needs = Needs::permission_bits,
         .cannot_set_up = mode_bits_bind_not_wine},
        {.name = "ReadOnlyFolder", .args = {"A.TXT", "7", "ro/T"},
         .before = {{.path = "ro/", .mode = read_only_folder}}, .status = 10, .err = open_error("ro/T"),
         .after = {{"ro/", ""}}, .needs = Needs::permission_bits, .cannot_set_up = mode_bits_bind_not_wine},
        {.name = "NoDescriptorLeft", .args = {"A.TXT", "7", "T"}, .status = 10, .err = open_error("T"),
         .needs = Needs::no_descriptor_left,
         .cannot_set_up = {{Platform::posix_emulated, "the emulator needs descriptors of its own to start the program"},
                           {Platform::posix_dynamic, "the program is linked dynamically, and its loader needs a "
                                                     "descriptor to start"},
                           {Platform::windows, "Wine gives a Windows program no descriptor limit to set"},
                           {Platform::dos, "DOSBox gives a DOS program no handle limit to set"}}},

        // The line cannot be written: a short line fails only at the close,
        // a long one already in the formatted write.
        {.name = "FullDeviceShortLine", .args = {"A.TXT", "7", "/dev/full"}, .status = 11,
         .err = write_error("/dev/full"), .needs = Needs::full_device, .cannot_set_up = no_full_device},
        {.name = "FullDeviceLongLine", .args = {long_argument, "7", "/dev/full"}, .status = 11,
         .err = write_error("/dev/full"), .needs = Needs::full_device, .cannot_set_up = no_full_device},
        // A file-size limit: the write fails with the file as the limit left it,
        // a long line already in the formatted write.
        {.name = "FileSizeLimitZero", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", ""}}, .needs = Needs::file_size_limit, .file_size_limit = 0,
         .cannot_set_up = no_file_size_limit},
        {.name = "FileSizeLimitMidLine", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", "A.TX"}}, .needs = Needs::file_size_limit, .file_size_limit = 4,
         .cannot_set_up = no_file_size_limit},
        {.name = "FileSizeLimitLongLine", .args = {long_argument, "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", "aaaa"}}, .needs = Needs::file_size_limit, .file_size_limit = 4,
         .cannot_set_up = no_file_size_limit},
        // Standard error on a file already over the limit, a build log
        // appended to for years under one: nothing can be added to it, and
        // the outcome is still told by the exit status alone.
        {.name = "StandardErrorOverFileSizeLimitUsage", .args = {"A.TXT", "7"}, .status = 1,
         .needs = Needs::stderr_past_limit, .file_size_limit = 1024, .cannot_set_up = no_file_size_limit},
        {.name = "StandardErrorOverFileSizeLimitOpenError", .args = {"A.TXT", "7", "nodir/T"}, .status = 10,
         .needs = Needs::stderr_past_limit, .file_size_limit = 1024, .cannot_set_up = no_file_size_limit},
        // A pipe or FIFO whose reader is gone: a write to it fails as any
        // other, and ends nothing. What standard error gets reaches no one,
        // and the outcome is still told by the exit status alone.
        {.name = "StandardErrorReaderGoneUsage", .args = {"A.TXT", "7"}, .status = 1,
         .needs = Needs::stderr_reader_gone, .cannot_set_up = no_pipe_whose_reader_goes},
        {.name = "StandardErrorReaderGoneOpenError", .args = {"A.TXT", "7", "nodir/T"}, .status = 10,
         .needs = Needs::stderr_reader_gone, .cannot_set_up = no_pipe_whose_reader_goes},
        {.name = "StandardErrorReaderGoneWriteError", .args = {"A.TXT", "7", "/dev/full"}, .status = 11,
         .needs = Needs::stderr_reader_gone, .cannot_set_up = no_pipe_whose_reader_goes},
        {.name = "StandardErrorReaderGoneTagWritten", .args = {"A.TXT", "7", "T"}, .after = {{"T", "A.TXT 7:\r\n"}},
         .needs = Needs::stderr_reader_gone, .cannot_set_up = no_pipe_whose_reader_goes},
        {.name = "FifoTagFileReaderGone", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", fifo_content}}, .needs = Needs::fifo_reader_gone,
         .cannot_set_up = {{Platform::windows, "Windows has no FIFO in its file system to open as a file"},
                           {Platform::dos, "DOS has no FIFOs"}}},
        // DOS writes fail as DOS reports a full disk, by moving fewer bytes,
        // or with the carry flag.
        {.name = "WriteMovesNothing", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", ""}}, .needs = Needs::write_fault, .dos_fault = DosFault::write_nothing},
        {.name = "WriteMovesOneByteFewer", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", "A.TXT 7:\r"}}, .needs = Needs::write_fault, .dos_fault = DosFault::write_one_fewer},
        {.name = "WriteFails", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", ""}}, .needs = Needs::write_fault, .dos_fault = DosFault::write_error},

        // The DOS command tail, split as DOS C compilers' start-up split it.
        {.name = "TailQuotedBlanks", .after = {{"T", "MY FILE.C 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " \"MY FILE.C\" 7 T"},
        {.name = "TailEmptyQuotes", .after = {{"T", " 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " \"\" 7 T"},
        {.name = "TailQuotesInsideArgument", .after = {{"T", "AB CD 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " A\"B C\"D 7 T"},
        {.name = "TailTabsSeparate", .after = {{"T", "A.TXT 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = "\tA.TXT\t\t7\tT\t"},
        {.name = "TailQuotedTab", .after = {{"T", "A\tB 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " \"A\tB\" 7 T"},
        {.name = "TailUnclosedQuote", .status = 1, .err = usage_text, .needs = Needs::command_tail,
         .command_tail = " \"A.TXT 7 T"},
        {.name = "TailNoArguments", .status = 1, .err = usage_text, .needs = Needs::command_tail,
         .command_tail = "  \t "},
        {.name = "TailOf127Bytes", .after = {{"T", tail_filename + " 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " " + tail_filename + " 7 T"},

        // DOS fails the program in ways it may: a close that reports a disk
        // error, after the line was written; a length byte that says more
        // than the 127 bytes that a tail holds, and no CR within them, so
        // that only the clamp keeps the program's own code out of tagname.
        {.name = "CloseFails", .args = {"A.TXT", "7", "T"}, .status = 11, .err = write_error("T"),
         .after = {{"T", "A.TXT 7:\r\n"}}, .needs = Needs::write_fault, .dos_fault = DosFault::close_error},
        {.name = "TailLengthByteSays255", .after = {{"T", tail_filename + " 7:\r\n"}}, .needs = Needs::command_tail,
         .command_tail = " " + tail_filename + " 7 T", .dos_fault = DosFault::tail_length_255},

        // A Windows caller passes UTF-16 units as they are, and so can pass
        // what no code page holds: a lone surrogate. Wine refuses a file name
        // that is no well-formed UTF-16, so the tag file cannot be opened;
        // Windows itself would create it, since NTFS takes any units. In
        // filename it has no character to convert to the ANSI code page, on
        // Windows as under Wine, UTF-8 too. Standard error, with no console,
        // shows it as the ANSI code page's default character, which in UTF-8
        // is U+FFFD.
        {.name = "WindowsCallerQuotesAndBackslashes", .args = {"A \"B\\\" C\\\\", "", "T"},
         .after = {{"T", "A \"B\\\" C\\\\ :\r\n"}}, .needs = Needs::utf16_units},
        {.name = "WindowsCallerSurrogatePairTagname", .args = {"A.TXT", "7", "\U0001f600.TAG"},
         .after = {{"\U0001f600.TAG", "A.TXT 7:\r\n"}}, .needs = Needs::utf16_units},
        {.name = "LoneHighSurrogateTagname", .args = {"A.TXT", "7", lone_high_surrogate + ".TAG"}, .status = 10,
         .err = open_error("?.TAG"), .needs = Needs::utf16_units,
         .in_ansi_code_page = {{65001, {.status = 10, .err = open_error(replacement_character + ".TAG")}}}},
        {.name = "LoneLowSurrogateTagname", .args = {"A.TXT", "7", lone_low_surrogate + ".TAG"}, .status = 10,
         .err = open_error("?.TAG"), .needs = Needs::utf16_units,
         .in_ansi_code_page = {{65001, {.status = 10, .err = open_error(replacement_character + ".TAG")}}}},
        {.name = "TwoHighSurrogatesTagname", .args = {"A.TXT", "7", lone_high_surrogate + lone_high_surrogate + ".TAG"},
         .status = 10, .err = open_error("??.TAG"), .needs = Needs::utf16_units,
         .in_ansi_code_page = {{65001, {.status = 10,
                                        .err = open_error(replacement_character + replacement_character + ".TAG")}}}},
        {.name = "LoneHighSurrogateFilename", .args = {lone_high_surrogate + ".TXT", "7", "T"}, .status = 11,
         .err = write_error("T"), .after = {{"T", ""}}, .needs = Needs::utf16_units},
        {.name = "LoneLowSurrogateFilename", .args = {lone_low_surrogate + ".TXT", "7", "T"}, .status = 11,
         .err = write_error("T"), .after = {{"T", ""}}, .needs = Needs::utf16_units},

        // With a console, standard error on a pipe comes in the console's
        // output code page, here UTF-8, and the line still in the ANSI code
        // page.
        {.name = "ConsoleShowsOpenError", .args = {"A.TXT", "7", "nodir/\u00e9" + nihon + ".TAG"}, .status = 10,
         .err = open_error("nodir/\u00e9" + nihon + ".TAG"), .needs = Needs::console_stderr_pipe},
        {.name = "ConsoleLeavesLineInAnsiCodePage", .args = {"\u00e9.TXT", "7", "T"},
         .after = {{"T", "\xe9.TXT 7:\r\n"}}, .needs = Needs::console_stderr_pipe,
         .in_ansi_code_page = {{932, {.status = 11, .err = write_error("T"), .after = {{"T", ""}}}},
                               {65001, {.after = {{"T", "\u00e9.TXT 7:\r\n"}}}}}},

        // A console of DOS's code pages gets the console's bytes, not UTF-8's
        // nor the ANSI code page's: é is 0x82 in both, and ¢ 0x9B in 437 but
        // 0xBD in 850.
        {.name = "Console437ShowsOpenError", .args = {"A.TXT", "7", "nodir/\u00e9\u00a2.TAG"}, .status = 10,
         .err = open_error("nodir/\x82\x9b.TAG"), .needs = Needs::console_stderr_pipe,
         .console_output_code_page = 437},
        {.name = "Console850ShowsOpenError", .args = {"A.TXT", "7", "nodir/\u00e9\u00a2.TAG"}, .status = 10,
         .err = open_error("nodir/\x82\xbd.TAG"), .needs = Needs::console_stderr_pipe,
         .console_output_code_page = 850},

        // With no console, standard error shows a character that the ANSI
        // code page lacks as '?', never as a look-alike, which would name
        // another file: Ä\é\ｱ as A\e\ｱ. Code pages 932 and 65001 hold the
        // fullwidth characters, and 65001 every one.
        {.name = "NoLookAlikesOnStandardError", .args = {"A.TXT", "7", "nodir/" + fullwidth_look_alikes},
         .status = 10, .err = open_error("nodir/??"), .needs = Needs::characters,
         .in_ansi_code_page = {{932, {.status = 10, .err = open_error("nodir/" + shift_jis_fullwidth_look_alikes)}},
                               {65001, {.status = 10, .err = open_error("nodir/" + fullwidth_look_alikes)}}}},
        {.name = "QuestionMarkForWhatTheCodePageLacks", .args = {"A.TXT", "7", latin_and_halfwidth}, .status = 10,
         .err = open_error("?\\?\\\xb1.TAG"), .needs = Needs::characters,
         .in_ansi_code_page = {{1252, {.status = 10, .err = open_error("\xc4\\\xe9\\?.TAG")}},
                               {65001, {.status = 10, .err = open_error(latin_and_halfwidth)}}}},
        // A character above U+FFFF is two UTF-16 units, and each is a '?'.
        {.name = "TwoQuestionMarksForAnEmoji", .args = {"A.TXT", "7", "nodir/\U0001f600.TAG"}, .status = 10,
         .err = open_error("nodir/??.TAG"), .needs = Needs::characters,
         .in_ansi_code_page = {{65001, {.status = 10, .err = open_error("nodir/\U0001f600.TAG")}}}},
    };
    const std::vector<Case> boundaries = boundary_character_cases();
    table.insert(table.end(), boundaries.begin(), boundaries.end());
    const std::vector<Case> screens = console_screen_cases();
    table.insert(table.end(), screens.begin(), screens.end());
    return table;
}
// clang-format on
