// SPDX-License-Identifier: MIT
// Fuzzes the DOS stream under writes that move fewer bytes than asked, or
// fail: the fuzz input says how many bytes each write moves. A line printed
// and then flushed, as fprintf and fclose do it, reaches the file as a prefix
// of itself, and the two calls fail exactly when not all of it arrived.

#include "stream.h"
#include "fuzz.h"

#include <algorithm>

namespace {

// What the writes moved, and the input that says how many bytes they move.
std::string file;
FuzzInput *moves;

// A byte of the input for each write: 0xFF fails it with nothing moved, 0x80
// and up move all it was asked to, and a smaller value moves that many
// bytes at most. When the input is used up, every write moves all.
bool write(unsigned short handle, const char *data, unsigned short count, unsigned short &written)
{
    REQUIRE(handle == 5);
    const std::uint8_t move = moves->empty() ? 0x80 : moves->byte();
    if (move == 0xFF) {
        written = 0x1D; // what DOS leaves in AX: an error code, not a count
        return false;
    }
    written = move >= 0x80 ? count : std::min<unsigned short>(count, move);
    file.append(data, written);
    return true;
}

int print(dos::Stream &stream, const char *format, ...)
{
    __builtin_va_list arguments;
    __builtin_va_start(arguments, format);
    const int length = dos::print(stream, format, arguments);
    __builtin_va_end(arguments);
    return length;
}

// An argument of the input, which holds no NUL: a 0 is taken as a line feed.
std::string argument(FuzzInput &input)
{
    std::string text(input.number(10), '\0');
    for (char &c : text)
        c = input.empty() ? 'x' : static_cast<char>(input.byte());
    for (char &c : text)
        c = c == '\0' ? '\n' : c;
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    const bool text = (flags & 1) != 0;
    const bool unbuffered = (flags & 2) != 0;
    const auto room = static_cast<unsigned short>(1 + input.number(9));
    const std::string first = argument(input);
    const std::string second = argument(input);
    file.clear();
    moves = &input;

    std::string line = first + ' ' + second + ":\n";
    std::string expected;
    for (char c : line) {
        if (c == '\n' && text)
            expected += '\r';
        expected += c;
    }

    // Of exactly its room, so that AddressSanitizer sees a byte more.
    std::vector<char> buffer(room);
    dos::Stream stream = {write, 5, text, unbuffered, false, 0, buffer.data(), room};
    const int length = print(stream, "%s %s:\n", first.c_str(), second.c_str());
    const bool flushed = dos::flush(stream);

    REQUIRE(expected.compare(0, file.size(), file) == 0 && file.size() <= expected.size());
    REQUIRE((length >= 0 && flushed) == (file == expected));
    REQUIRE(length == -1 || length == static_cast<int>(line.size()));
    return 0;
}
