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
constexpr fs::perms read_only_file = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms read_only_folder =
    read_only_file | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

// The case, with another outcome in one Windows code page's run.
Case in_code_page(int code_page, Expected expected, Case c)
{
    c.in_code_page[code_page] = std::move(expected);
    return c;
}

// The case, with the program attached to a console of this output code page.
Case in_console(int code_page, Case c)
{
    c.console_code_page = code_page;
    return c;
}

// A character at each edge of UTF-8's forms and of UTF-16's, the replacement
// character and the last of all, with its bytes in the code pages that hold
// it exactly, as Windows' tables for them say; Wine's say the same.
struct BoundaryCharacter {
    std::string name;
    std::string utf8;
    std::map<int, std::string> in_code_page;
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
    // The wave dash and the minus sign of names from a Mac, Linux or the
    // web are not in it; the full-width tilde and hyphen-minus that Windows
    // types in their places are.
    {"WaveDash", "\u301c", {}},
    {"MinusSign", "\u2212", {}},
    {"FullwidthTilde", "\uff5e", {{932, "\x81\x60"}}},
    {"FullwidthHyphenMinus", "\uff0d", {{932, "\x81\x7c"}}},
};

// Each boundary character in a tag name, which names its file exactly, and in
// filename, which reaches the line only in a code page that holds it, as UTF-8
// does every one.
std::vector<Case> boundary_character_cases()
{
    std::vector<Case> cases;
    for (const BoundaryCharacter &character : boundary_characters) {
        const std::string tagname = character.utf8 + ".TAG";
        const Folder tag_file = {{tagname, "A.TXT 7:\r\n"}};
        cases.push_back({character.name + "Tagname", {"A.TXT", "7", tagname}, {}, 0, "", tag_file, Needs::characters});
        const std::vector<std::string> args = {character.utf8, "7", "T"};
        Case filename{character.name + "Filename", args, {}, 11, write_error("T"), {{"T", ""}}, Needs::characters};
        for (const auto &[code_page, bytes] : character.in_code_page)
            filename.in_code_page[code_page] = {0, "", {{"T", tag_line(bytes, "7")}}};
        filename.in_code_page[65001] = {0, "", {{"T", tag_line(character.utf8, "7")}}};
        cases.push_back(filename);
    }
    return cases;
}

// In a console of each code page, as in a command prompt, the message shows
// the name as it was typed, 存在しない\タグ.TAG in a folder that does not
// exist. Written in the console's code page through the C runtime, which
// widens each byte to the character of that value, it would show each lead
// byte as nothing and each trail byte as a Latin-1 letter; in 1252, which
// lacks the name, as '?'. The euro sign is 0x80 in code page 1252: widened,
// U+0080, which shows nothing.
std::vector<Case> console_screen_cases()
{
    const std::string japanese = "\u5b58\u5728\u3057\u306a\u3044\\\u30bf\u30b0.TAG";
    const std::string euro = "\u20ac\\\u00c4\u00e9.TAG";
    const auto shows = [](int code_page, const std::string &name, const std::string &tagname) {
        return in_console(code_page, {"ConsoleScreen" + std::to_string(code_page) + "Shows" + name,
                                      {"A.TXT", "7", tagname},
                                      {},
                                      10,
                                      open_error(tagname),
                                      {},
                                      Needs::console_screen});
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
        in_code_page(65001, {0, "", {{"T", "\u00e9.TXT 7:\r\n"}}},
        in_code_page(932, {11, write_error("T"), {{"T", ""}}},
                     {"Latin1Letter", {"\u00e9.TXT", "7", "T"}, {}, 0, "", {{"T", "\xe9.TXT 7:\r\n"}},
                      Needs::characters})),
        in_code_page(65001, {0, "", {{"T", nihon + ".TXT 7:\r\n"}}},
        in_code_page(932, {0, "", {{"T", shift_jis_nihon + ".TXT 7:\r\n"}}},
                     {"JapaneseFilename", {nihon + ".TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}},
                      Needs::characters})),
        in_code_page(65001, {0, "", {{"T", "A.TXT " + fullwidth_seven + ":\r\n"}}},
        in_code_page(932, {0, "", {{"T", "A.TXT " + shift_jis_fullwidth_seven + ":\r\n"}}},
                     {"FullwidthDigitLineNumber", {"A.TXT", fullwidth_seven, "T"}, {}, 11, write_error("T"),
                      {{"T", ""}}, Needs::characters})),
        {"FullwidthReverseSolidusTagname", {"A.TXT", "7", "sub" + fullwidth_reverse_solidus + "X"}, {{"sub/", ""}},
         0, "", {{"sub/", ""}, {"sub" + fullwidth_reverse_solidus + "X", "A.TXT 7:\r\n"}}, Needs::characters},
        {"JapaneseTagname", {"A.TXT", "7", nihon + ".TAG"}, {}, 0, "", {{nihon + ".TAG", "A.TXT 7:\r\n"}},
         Needs::characters},
        {"OptionLikeArguments", {"-h", "--help", "-o"}, {}, 0, "", {{"-o", "-h --help:\r\n"}}},
        {"SlashOptionLikeArguments", {"/?", "/h", "T"}, {}, 0, "", {{"T", "/? /h:\r\n"}}},
        {"LongFilename", {long_argument, "7", "T"}, {}, 0, "", {{"T", long_argument + " 7:\r\n"}}},
        {"TagInSubfolder", {"A.TXT", "7", "sub/T"}, {{"sub/", ""}}, 0, "", {{"sub/", ""}, {"sub/T", "A.TXT 7:\r\n"}}},
        {"LongTagnameThroughFolders", {"A.TXT", "7", long_tagname}, {{long_path, ""}}, 0, "",
         {{long_path.substr(0, 73), ""}, {long_path.substr(0, 146), ""}, {long_path.substr(0, 219), ""},
          {long_path, ""}, {long_tagname, "A.TXT 7:\r\n"}}},
        {"ExistingFileTruncated", {"A.TXT", "7", "T"}, {{"T", "LETTER.TXT 12345:\r\nmore text\r\n"}}, 0, "",
         {{"T", "A.TXT 7:\r\n"}}},
        {"ExistingFileOver2GiBTruncated", {"A.TXT", "7", "T"},
         {{"T", "LETTER.TXT 12345:\r\n", fs::perms::unknown, over_2_gib}}, 0, "", {{"T", "A.TXT 7:\r\n"}}},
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
        // A file-size limit: the write fails with the file as the limit left it,
        // a long line already in the formatted write.
        {"FileSizeLimitZero", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}}, Needs::file_size_limit, 0},
        {"FileSizeLimitMidLine", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", "A.TX"}},
         Needs::file_size_limit, 4},
        {"FileSizeLimitLongLine", {long_argument, "7", "T"}, {}, 11, write_error("T"), {{"T", "aaaa"}},
         Needs::file_size_limit, 4},
        // Standard error on a file already over the limit, a build log
        // appended to for years under one: nothing can be added to it, and
        // the outcome is still told by the exit status alone.
        {"StandardErrorOverFileSizeLimitUsage", {"A.TXT", "7"}, {}, 1, "", {},
         Needs::stderr_past_limit, 1024},
        {"StandardErrorOverFileSizeLimitOpenError", {"A.TXT", "7", "nodir/T"}, {}, 10, "", {},
         Needs::stderr_past_limit, 1024},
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

        // DOS fails the program in ways it may: a close that reports a disk
        // error, after the line was written; a length byte that says more
        // than the 127 bytes that a tail holds, and no CR within them, so
        // that only the clamp keeps the program's own code out of tagname.
        {"CloseFails", {"A.TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", "A.TXT 7:\r\n"}}, Needs::write_fault, 0,
         "", DosFault::close_error},
        {"TailLengthByteSays255", {}, {}, 0, "", {{"T", tail_filename + " 7:\r\n"}}, Needs::command_tail, 0,
         " " + tail_filename + " 7 T", DosFault::tail_length_255},

        // A Windows caller passes UTF-16 units as they are, and so can pass
        // what no code page holds: a lone surrogate. Wine refuses a file name
        // that is no well-formed UTF-16, so the tag file cannot be opened;
        // Windows itself would create it, since NTFS takes any units. In
        // filename it has no character to convert to the ANSI code page, on
        // Windows as under Wine, UTF-8 too. Standard error, with no console,
        // shows it as the ANSI code page's default character, which in UTF-8
        // is U+FFFD.
        {"WindowsCallerQuotesAndBackslashes", {"A \"B\\\" C\\\\", "", "T"}, {}, 0, "",
         {{"T", "A \"B\\\" C\\\\ :\r\n"}}, Needs::utf16_units},
        {"WindowsCallerSurrogatePairTagname", {"A.TXT", "7", "\U0001f600.TAG"}, {}, 0, "",
         {{"\U0001f600.TAG", "A.TXT 7:\r\n"}}, Needs::utf16_units},
        in_code_page(65001, {10, open_error(replacement_character + ".TAG"), {}},
                     {"LoneHighSurrogateTagname", {"A.TXT", "7", lone_high_surrogate + ".TAG"}, {}, 10,
                      open_error("?.TAG"), {}, Needs::utf16_units}),
        in_code_page(65001, {10, open_error(replacement_character + ".TAG"), {}},
                     {"LoneLowSurrogateTagname", {"A.TXT", "7", lone_low_surrogate + ".TAG"}, {}, 10,
                      open_error("?.TAG"), {}, Needs::utf16_units}),
        in_code_page(65001, {10, open_error(replacement_character + replacement_character + ".TAG"), {}},
                     {"TwoHighSurrogatesTagname", {"A.TXT", "7", lone_high_surrogate + lone_high_surrogate + ".TAG"},
                      {}, 10, open_error("??.TAG"), {}, Needs::utf16_units}),
        {"LoneHighSurrogateFilename", {lone_high_surrogate + ".TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}},
         Needs::utf16_units},
        {"LoneLowSurrogateFilename", {lone_low_surrogate + ".TXT", "7", "T"}, {}, 11, write_error("T"), {{"T", ""}},
         Needs::utf16_units},

        // With a console, standard error on a pipe comes in the console's
        // code page, here UTF-8, and the line still in the ANSI code page.
        {"ConsoleShowsOpenError", {"A.TXT", "7", "nodir/\u00e9" + nihon + ".TAG"}, {}, 10,
         open_error("nodir/\u00e9" + nihon + ".TAG"), {}, Needs::console},
        in_code_page(65001, {0, "", {{"T", "\u00e9.TXT 7:\r\n"}}},
        in_code_page(932, {11, write_error("T"), {{"T", ""}}},
                     {"ConsoleLeavesLineInAnsiCodePage", {"\u00e9.TXT", "7", "T"}, {}, 0, "",
                      {{"T", "\xe9.TXT 7:\r\n"}}, Needs::console})),

        // A console of DOS's code pages gets the console's bytes, not UTF-8's
        // nor the ANSI code page's: é is 0x82 in both, and ¢ 0x9B in 437 but
        // 0xBD in 850.
        in_console(437, {"Console437ShowsOpenError", {"A.TXT", "7", "nodir/\u00e9\u00a2.TAG"}, {}, 10,
                         open_error("nodir/\x82\x9b.TAG"), {}, Needs::console}),
        in_console(850, {"Console850ShowsOpenError", {"A.TXT", "7", "nodir/\u00e9\u00a2.TAG"}, {}, 10,
                         open_error("nodir/\x82\xbd.TAG"), {}, Needs::console}),

        // With no console, standard error shows a character that the ANSI
        // code page lacks as '?', never as a look-alike, which would name
        // another file: Ä\é\ｱ as A\e\ｱ. Code pages 932 and 65001 hold the
        // fullwidth characters, and 65001 every one.
        in_code_page(65001, {10, open_error("nodir/" + fullwidth_look_alikes), {}},
        in_code_page(932, {10, open_error("nodir/" + shift_jis_fullwidth_look_alikes), {}},
                     {"NoLookAlikesOnStandardError", {"A.TXT", "7", "nodir/" + fullwidth_look_alikes}, {}, 10,
                      open_error("nodir/??"), {}, Needs::characters})),
        in_code_page(65001, {10, open_error(latin_and_halfwidth), {}},
        in_code_page(1252, {10, open_error("\xc4\\\xe9\\?.TAG"), {}},
                     {"QuestionMarkForWhatTheCodePageLacks", {"A.TXT", "7", latin_and_halfwidth}, {}, 10,
                      open_error("?\\?\\\xb1.TAG"), {}, Needs::characters})),
    };
    const std::vector<Case> boundaries = boundary_character_cases();
    table.insert(table.end(), boundaries.begin(), boundaries.end());
    const std::vector<Case> screens = console_screen_cases();
    table.insert(table.end(), screens.begin(), screens.end());
    return table;
}
// clang-format on
