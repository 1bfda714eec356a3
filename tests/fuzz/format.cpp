// SPDX-License-Identifier: MIT
// Fuzzes the Windows formatted write: its output is exactly the expected line,
// written once, or nothing at all and -1; and the formatted text for a
// console: exactly the format's units and the arguments' own, a CR before
// each LF, and a NUL, within its room, or -1. The fuzz input gives the %s
// arguments as UTF-16 units, the room for the text, and which characters the
// code page cannot carry.

#include "format.h"
#include "fuzz.h"
#include "wtf8.h"

#include <algorithm>
#include <iterator>

namespace {

// A double-byte code page of this target's own: ASCII as one byte, and any
// other unit as two, but for those whose low byte is `refused`, which it
// cannot carry. Like WideCharToMultiByte, it puts nothing and returns 0 when
// the text does not fit or when there is none.
std::uint8_t refused;

std::string in_code_page(const std::u16string &units, bool &carried)
{
    std::string bytes;
    carried = true;
    for (char16_t unit : units) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if ((unit & 0xFF) == refused) {
            carried = false;
        } else {
            bytes += static_cast<char>(unit >> 8);
            bytes += static_cast<char>(unit & 0xFF);
        }
    }
    return bytes;
}

int convert(const char16_t *units, int count, char *out, int room)
{
    bool carried = false;
    const std::string bytes = in_code_page(std::u16string(units, static_cast<std::size_t>(count)), carried);
    if (!carried || bytes.empty() || bytes.size() > static_cast<std::size_t>(room))
        return 0;
    bytes.copy(out, bytes.size());
    return static_cast<int>(bytes.size());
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
    if (written.fails)
        return false;
    written.text.append(text, static_cast<std::size_t>(length));
    return true;
}

int formatted_units(char16_t *out, int room, const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int length = windows::formatted_units(out, room, format, arguments);
    va_end(arguments);
    return length;
}

// The units as a console is handed them: a CR before each LF.
std::u16string with_crlf(const std::string &ascii)
{
    std::u16string units;
    for (const char c : ascii) {
        if (c == '\n')
            units += u'\r';
        units += static_cast<char16_t>(c);
    }
    return units;
}

std::u16string with_crlf(const std::u16string &text)
{
    std::u16string units;
    for (const char16_t unit : text) {
        if (unit == u'\n')
            units += u'\r';
        units += unit;
    }
    return units;
}

int formatted_write(const windows::Output &output, const windows::FormatRoom &room, const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int length = windows::formatted_write(output, room, format, arguments);
    va_end(arguments);
    return length;
}

// An argument as the program gets it: WTF-8, ended by a NUL.
std::string wtf8(const std::u16string &units)
{
    std::string bytes(3 * units.size(), '\0');
    bytes.resize(static_cast<std::size_t>(
        windows::put_wtf8(units.data(), static_cast<int>(units.size()), bytes.data()) - bytes.data()));
    return bytes;
}

// An argument's units, which hold no NUL: a unit 0 is taken as a blank.
std::u16string argument(FuzzInput &input, std::size_t count)
{
    std::u16string units;
    while (units.size() < count && !input.empty()) {
        const char16_t unit = input.unit();
        units += unit == 0 ? u' ' : unit;
    }
    return units;
}

struct Format {
    const char *format;
    bool known; // holds no conversion but %s and %%
    const char *between;
    const char *after;
};
constexpr Format formats[] = {
    {"%s %s:\r\n", true, " ", ":\r\n"},
    {"%s%%%s", true, "%", ""},
    {"%s %d%s", false, "", ""},
    {"%s\n%s\n", true, "\n", "\n"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const Format &format = formats[input.byte() % std::size(formats)];
    refused = input.byte();
    Written written;
    written.fails = input.byte() == 0xFF;
    const auto text_room = static_cast<int>(input.number(10));
    const std::size_t first_units = input.byte();
    const std::u16string first = argument(input, first_units);
    const std::u16string second = argument(input, size);

    bool first_carried = false;
    bool second_carried = false;
    const std::string expected =
        in_code_page(first, first_carried) + format.between + in_code_page(second, second_carried) + format.after;
    const bool fits = format.known && (first.empty() || first_carried) && (second.empty() || second_carried) &&
                      expected.size() <= static_cast<std::size_t>(text_room);

    // Of exactly the room that the call is given, so that AddressSanitizer
    // sees a byte more.
    std::vector<char16_t> units(std::max(first.size(), second.size()) + 1);
    std::vector<char> text(static_cast<std::size_t>(text_room));
    const windows::FormatRoom room = {units.data(), static_cast<int>(units.size()), text.data(), text_room};
    const windows::Output output = {convert, write, &written};
    const int length = formatted_write(output, room, format.format, wtf8(first).c_str(), wtf8(second).c_str());

    if (fits && !written.fails) {
        REQUIRE(length == static_cast<int>(expected.size()));
        REQUIRE(written.writes == 1 && written.text == expected);
    } else {
        REQUIRE(length == -1);
        REQUIRE(written.writes == (fits ? 1 : 0) && written.text.empty());
    }

    // The same text for a console, in a room of the same number of units,
    // and exactly that, so that AddressSanitizer sees a unit more.
    const std::u16string expected_units =
        with_crlf(first) + with_crlf(format.between) + with_crlf(second) + with_crlf(format.after);
    std::vector<char16_t> console_text(static_cast<std::size_t>(text_room));
    const int console_units =
        formatted_units(console_text.data(), text_room, format.format, wtf8(first).c_str(), wtf8(second).c_str());
    if (format.known && expected_units.size() < static_cast<std::size_t>(text_room)) {
        REQUIRE(console_units == static_cast<int>(expected_units.size()));
        REQUIRE(std::u16string(console_text.data(), expected_units.size()) == expected_units);
        REQUIRE(console_text[expected_units.size()] == u'\0');
    } else {
        REQUIRE(console_units == -1);
    }
    return 0;
}
