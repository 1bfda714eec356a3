// SPDX-License-Identifier: MIT
// The Windows layer's logic on the host: WTF-8 at the boundaries of UTF-8's
// forms and with lone surrogates, the exact conversion's flags and the
// message's as Windows takes them in UTF-8 and in other code pages, the
// formatted write, whole or nothing, in a code page of a byte a character and
// in one of two, and the formatted text for a console, in UTF-16, written
// until a console that takes part of a write at a time has taken it all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "conversion.h"
#include "format.h"
#include "wtf8.h"

namespace {

std::string wtf8(const std::u16string &units)
{
    std::string bytes(3 * units.size() + 1, '#');
    char *end = windows::put_wtf8(units.data(), static_cast<int>(units.size()), bytes.data());
    EXPECT_EQ(bytes.back(), '#') << "more than three bytes a unit";
    return std::string(bytes.data(), end);
}

std::u16string utf16(const std::string &bytes, int room)
{
    std::u16string units(static_cast<std::size_t>(room) + 1, u'#');
    const int count = windows::get_utf16(bytes.data(), static_cast<int>(bytes.size()), units.data(), room);
    EXPECT_EQ(units.back(), u'#') << "more than its room";
    if (count < 0)
        return u"failed";
    EXPECT_EQ(units[static_cast<std::size_t>(count)], u'\0');
    return units.substr(0, static_cast<std::size_t>(count));
}

struct Wtf8Case {
    const char *name;
    std::u16string units;
    std::string bytes; // UTF-8's, and the three bytes of a lone surrogate
};

const Wtf8Case wtf8_cases[] = {
    {"Empty", u"", ""},
    {"LastOfOneByte", u"\u007F", "\x7F"},
    {"FirstOfTwoBytes", u"\u0080", "\xC2\x80"},
    {"LastOfTwoBytes", u"\u07FF", "\xDF\xBF"},
    {"FirstOfThreeBytes", u"\u0800", "\xE0\xA0\x80"},
    {"ReplacementCharacter", u"\uFFFD", "\xEF\xBF\xBD"},
    {"FirstOfFourBytes", u"\U00010000", "\xF0\x90\x80\x80"},
    {"Emoji", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"LastCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"LoneHighSurrogate", {0xD800}, "\xED\xA0\x80"},
    {"LoneLowSurrogate", {0xDFFF}, "\xED\xBF\xBF"},
    {"HighSurrogateBeforeLetter",
     {0xDBFF, u'A'},
     "\xED\xAF\xBF"
     "A"},
    {"TwoHighSurrogates", {0xD800, 0xD800}, "\xED\xA0\x80\xED\xA0\x80"},
    {"LowBeforeHighSurrogate", {0xDC00, 0xD800}, "\xED\xB0\x80\xED\xA0\x80"},
    {"HighSurrogateBeforeFirstPastLowRange", {0xD800, 0xE000}, "\xED\xA0\x80\xEE\x80\x80"},
    // The edge between the two ranges: U+DBFF is the last high surrogate and
    // pairs with a low one after it; U+DC00 is the first low one, and is
    // lone before another, not the high half of a pair.
    {"LastHighBeforeFirstLowSurrogate", {0xDBFF, 0xDC00}, "\xF4\x8F\xB0\x80"},
    {"FirstLowBeforeLowSurrogate", {0xDC00, 0xDC00}, "\xED\xB0\x80\xED\xB0\x80"},
    {"LastHighBeforeTwoLowSurrogates", {0xDBFF, 0xDC00, 0xDFFF}, "\xF4\x8F\xB0\x80\xED\xBF\xBF"},
    {"ShiftJisFilename", u"\u8868.TXT", "\xE8\xA1\xA8.TXT"},
};

class Wtf8 : public testing::TestWithParam<Wtf8Case> {};

TEST_P(Wtf8, EncodesAndComesBack)
{
    const Wtf8Case &c = GetParam();
    EXPECT_EQ(wtf8(c.units), c.bytes);
    const int units = static_cast<int>(c.units.size());
    EXPECT_EQ(utf16(c.bytes, units + 1), c.units);
    EXPECT_EQ(utf16(c.bytes, units), u"failed") << "no room for the NUL";
}

INSTANTIATE_TEST_SUITE_P(Units, Wtf8, testing::ValuesIn(wtf8_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Windows takes only WC_ERR_INVALID_CHARS, or no flag, with UTF-8, and no
// lpUsedDefaultChar: anything else fails every conversion there with
// ERROR_INVALID_FLAGS or ERROR_INVALID_PARAMETER. Wine takes them, so the
// table's run in code page 65001 cannot show it. The flag must be there, so
// that a lone surrogate fails, not becomes U+FFFD.
TEST(ExactConversion, Utf8HasOnlyTheFlagThatWindowsTakes)
{
    const windows::ExactConversion utf8 = windows::exact_conversion(65001);
    EXPECT_EQ(utf8.flags, windows::err_invalid_chars);
    EXPECT_FALSE(utf8.asks_for_default_char);
}

// Any other code page, of one byte a character or of two as 932 is, would
// best-fit a character that it lacks, or put its default character, unless
// asked not to: both are asked. Windows refuses WC_ERR_INVALID_CHARS with
// them, as it does WC_NO_BEST_FIT_CHARS with UTF-8, so that flag is not.
TEST(ExactConversion, OtherCodePagesRefuseBestFitAndTheDefaultCharacter)
{
    for (const unsigned code_page : {437U, 850U, 932U, 936U, 949U, 950U, 1250U, 1252U}) {
        SCOPED_TRACE(testing::Message() << "code page " << code_page);
        const windows::ExactConversion exact = windows::exact_conversion(code_page);
        EXPECT_EQ(exact.flags, windows::no_best_fit_chars);
        EXPECT_TRUE(exact.asks_for_default_char);
    }
}

// A message keeps to what Windows takes with UTF-8: no flag and no default
// character, or else the conversion fails; UTF-8 lacks no character.
TEST(MessageConversion, Utf8HasNoFlagNorDefaultCharacter)
{
    const windows::MessageConversion utf8 = windows::message_conversion(65001);
    EXPECT_EQ(utf8.flags, 0UL);
    EXPECT_EQ(utf8.default_char, nullptr);
}

// Any other code page would put a look-alike for what it lacks, unless asked
// not to: a message puts '?' instead.
TEST(MessageConversion, OtherCodePagesPutAQuestionMarkNotALookAlike)
{
    for (const unsigned code_page : {437U, 850U, 932U, 936U, 949U, 950U, 1250U, 1252U}) {
        SCOPED_TRACE(testing::Message() << "code page " << code_page);
        const windows::MessageConversion message = windows::message_conversion(code_page);
        EXPECT_EQ(message.flags, windows::no_best_fit_chars);
        ASSERT_NE(message.default_char, nullptr);
        EXPECT_STREQ(message.default_char, "?");
    }
}

// A code page of the test's own, which carries only the units below 0x100, a
// byte each, and fails as WideCharToMultiByte does: when the text is empty or
// does not fit, or holds a unit it cannot carry.
int latin1(const char16_t *units, int count, char *out, int room)
{
    if (count == 0 || count > room)
        return 0;
    for (int i = 0; i < count; ++i) {
        if (units[i] > 0xFF)
            return 0;
        out[i] = static_cast<char>(units[i]);
    }
    return count;
}

struct Written {
    std::string text;
    int writes = 0;
    bool fails = false;
};

bool write(void *stream, const char *text, int length)
{
    auto &written = *static_cast<Written *>(stream);
    ++written.writes;
    written.text.append(text, static_cast<std::size_t>(length));
    return !written.fails;
}

struct FormatCase {
    const char *name;
    const char *format;
    std::string first, second; // WTF-8
    int text_room;
    bool write_fails;
    int length; // -1: nothing is to be written
    std::string line;
};

const FormatCase format_cases[] = {
    {"TagLine", "%s %s:\r\n", "A.TXT", "7", 100, false, 10, "A.TXT 7:\r\n"},
    {"CodePageBytes", "%s %s:\r\n", "\xC3\xA9", "7", 100, false, 6, "\xE9 7:\r\n"},
    {"EmptyArgumentsNeedNoConversion", "%s %s:\r\n", "", "", 100, false, 4, " :\r\n"},
    {"Percent", "100%% %s", "A", "", 100, false, 6, "100% A"},
    {"ExactlyFits", "%s %s:\r\n", "A.TXT", "7", 10, false, 10, "A.TXT 7:\r\n"},
    {"OneByteShort", "%s %s:\r\n", "A.TXT", "7", 9, false, -1, ""},
    {"ArgumentOneByteShort", "%s", "A.TXT", "", 4, false, -1, ""},
    {"CharacterTheCodePageLacks", "%s %s:\r\n", "A\xE2\x82\xAC", "7", 100, false, -1, ""},
    {"LoneSurrogate", "%s %s:\r\n", "\xED\xA0\x80", "7", 100, false, -1, ""},
    {"UnknownConversion", "%s %d", "A", "", 100, false, -1, ""},
    {"FormatEndsInPercent", "%s %", "A", "", 100, false, -1, ""},
    {"WriteFails", "%s %s:\r\n", "A.TXT", "7", 100, true, -1, "A.TXT 7:\r\n"},
};

int formatted_write(const windows::Output &output, const windows::FormatRoom &room, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = windows::formatted_write(output, room, format, arguments);
    va_end(arguments);
    return length;
}

class FormattedWrite : public testing::TestWithParam<FormatCase> {};

TEST_P(FormattedWrite, WritesTheWholeLineOrNothing)
{
    const FormatCase &c = GetParam();
    std::vector<char16_t> units(16);
    std::vector<char> text(static_cast<std::size_t>(c.text_room) + 1, '#');
    Written written;
    written.fails = c.write_fails;
    const windows::FormatRoom room = {units.data(), static_cast<int>(units.size()), text.data(), c.text_room};
    const windows::Output output = {latin1, write, &written};
    EXPECT_EQ(formatted_write(output, room, c.format, c.first.c_str(), c.second.c_str()), c.length);
    EXPECT_EQ(written.text, c.line);
    EXPECT_EQ(written.writes, c.line.empty() ? 0 : 1);
    EXPECT_EQ(text.back(), '#') << "more than its room";
}

INSTANTIATE_TEST_SUITE_P(Lines, FormattedWrite, testing::ValuesIn(format_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A double-byte code page of the test's own, as 932 is one: ASCII a byte
// each, any other unit two bytes, 0x81 and the unit's low byte; it fails as
// WideCharToMultiByte does when the text is empty or does not fit.
int double_byte(const char16_t *units, int count, char *out, int room)
{
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const int bytes = units[i] < 0x80 ? 1 : 2;
        if (length + bytes > room)
            return 0;
        if (bytes == 2)
            out[length++] = '\x81';
        out[length++] = static_cast<char>(units[i] & 0xFF);
    }
    return length;
}

// The line counts the code page's bytes, not the units, and must fit whole.
TEST(FormattedWriteInDoubleByteCodePage, CountsTheCodePagesBytes)
{
    const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC.TXT"; // U+65E5 U+672C, two units
    const std::string line = "\x81\xE5\x81\x2C.TXT 7:\r\n";
    for (const int text_room : {static_cast<int>(line.size()), static_cast<int>(line.size()) - 1}) {
        SCOPED_TRACE(testing::Message() << "room for " << text_room << " bytes");
        const bool fits = text_room == static_cast<int>(line.size());
        std::vector<char16_t> units(16);
        std::vector<char> text(static_cast<std::size_t>(text_room) + 1, '#');
        Written written;
        const windows::FormatRoom room = {units.data(), static_cast<int>(units.size()), text.data(), text_room};
        const windows::Output output = {double_byte, write, &written};
        EXPECT_EQ(formatted_write(output, room, "%s %s:\r\n", nihon.c_str(), "7"),
                  fits ? static_cast<int>(line.size()) : -1);
        EXPECT_EQ(written.text, fits ? line : "");
        EXPECT_EQ(text.back(), '#') << "more than its room";
    }
}

struct UnitsCase {
    const char *name;
    const char *format;
    std::string argument; // WTF-8
    int room;             // units, the NUL's among them
    std::u16string text;  // empty where it fails, as no text here is
};

const UnitsCase units_cases[] = {
    {"OpenError", "Open error : %s\n", "\xE5\xAD\x98\xE5\x9C\xA8\\\xE3\x82\xBF.TAG", 100,
     u"Open error : \u5B58\u5728\\\u30BF.TAG\r\n"},
    {"SurrogatePair", "%s", "\xF0\x9F\x98\x80", 100, u"\U0001F600"},
    {"LoneSurrogateAsGiven", "%s", "\xED\xA0\x80", 100, {0xD800}},
    {"LineFeedInArgument", "%s", "A\nB\n", 100, u"A\r\nB\r\n"},
    {"Percent", "100%% %s", "A", 100, u"100% A"},
    {"EmptyArgument", "[%s]", "", 100, u"[]"},
    {"ExactlyFits", "%s:\n", "A.TXT", 9, u"A.TXT:\r\n"},
    {"NoRoomForTheNul", "%s:", "A.TXT", 6, u""},
    // Room for the text and its NUL with a bare LF, and not with the CR.
    {"NoRoomForTheCrOfTheFormat", "%s:\n", "A.TXT", 8, u""},
    {"ArgumentExactlyFits", "%s", "A\n", 4, u"A\r\n"},
    {"NoRoomForTheCrOfTheArgument", "%s", "A\n", 3, u""},
    {"NoRoomAtAll", "%s", "", 0, u""},
    {"UnknownConversion", "%s %d", "A", 100, u""},
    {"FormatEndsInPercent", "%s %", "A", 100, u""},
};

int formatted_units(char16_t *out, int room, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = windows::formatted_units(out, room, format, arguments);
    va_end(arguments);
    return length;
}

class FormattedUnits : public testing::TestWithParam<UnitsCase> {};

TEST_P(FormattedUnits, PutsTheWholeTextAndItsNulOrFails)
{
    const UnitsCase &c = GetParam();
    std::u16string out(static_cast<std::size_t>(c.room) + 1, u'#');
    const int length = formatted_units(out.data(), c.room, c.format, c.argument.c_str());
    if (c.text.empty()) {
        EXPECT_EQ(length, -1);
    } else {
        ASSERT_EQ(length, static_cast<int>(c.text.size()));
        EXPECT_EQ(out.substr(0, c.text.size()), c.text);
        EXPECT_EQ(out[c.text.size()], u'\0');
    }
    EXPECT_EQ(out.back(), u'#') << "more than its room";
}

INSTANTIATE_TEST_SUITE_P(Texts, FormattedUnits, testing::ValuesIn(units_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A console of the test's own, as WriteConsoleW may be: it takes at most
// `most` units a write, says that it took `claims_more` units beyond those,
// and fails at write number `fails_at` (0: never).
struct FakeConsole {
    int most = 0;
    int claims_more = 0;
    int fails_at = 0;
    std::u16string shown;
    int writes = 0;
};

bool write_to_fake(void *console, const char16_t *units, int count, int &taken)
{
    auto &fake = *static_cast<FakeConsole *>(console);
    const int took = std::min(count, fake.most);
    taken = took + fake.claims_more;
    if (++fake.writes == fake.fails_at || fake.writes > 100)
        return false; // past 100 writes: a loop that would not end
    fake.shown.append(units, static_cast<std::size_t>(took));
    return true;
}

struct ConsoleCase {
    const char *name;
    int most, claims_more, fails_at;
    bool all_shown;
    int writes;
};

// A 10-unit message. A console that takes part of a write is given the rest
// from where it stopped, at every boundary: one unit, 9 and then 1. One that
// takes nothing, fails after a part, or says that it took more units than it
// was given, which no console can, fails the write, which a caller that
// counted the units handed in would report as shown.
const ConsoleCase console_cases[] = {
    {"TakesAllAtOnce", 10, 0, 0, true, 1},
    {"TakesAllButOneUnit", 9, 0, 0, true, 2},
    {"TakesOneUnitAtATime", 1, 0, 0, true, 10},
    {"TakesThreeAtATime", 3, 0, 0, true, 4},
    {"TakesNothing", 0, 0, 0, false, 1},
    {"FailsAfterAPart", 3, 0, 2, false, 2},
    {"SaysItTookMoreThanGiven", 10, 1, 0, false, 1},
};

class ConsoleWrite : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleWrite, ShowsAllOrFails)
{
    const ConsoleCase &c = GetParam();
    const std::u16string text = u"Open error";
    FakeConsole fake;
    fake.most = c.most;
    fake.claims_more = c.claims_more;
    fake.fails_at = c.fails_at;
    const windows::Console console = {write_to_fake, &fake};
    EXPECT_EQ(windows::write_all_units(console, text.data(), static_cast<int>(text.size())), c.all_shown);
    if (c.all_shown) {
        EXPECT_EQ(fake.shown, text);
    }
    EXPECT_EQ(fake.writes, c.writes);
}

INSTANTIATE_TEST_SUITE_P(Consoles, ConsoleWrite, testing::ValuesIn(console_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
