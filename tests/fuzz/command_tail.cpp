// SPDX-License-Identifier: MIT
// Fuzzes the split of a DOS command tail. Any tail splits within the room
// that command_tail.h promises; and every argument list that a DOS tail can
// carry, quoted as the end-to-end tests quote it (tests/dos/quoting.h),
// splits back into itself.

#include "command_tail.h"
#include "../dos/quoting.h"
#include "fuzz.h"

#include <cstring>

namespace {

// What a split gave back, checked to lie within its room. An argument may
// hold a NUL of the tail; the arguments that come back are read up to their
// first NUL, as the program reads them.
std::vector<std::string> split(const std::string &tail)
{
    const int length = static_cast<int>(tail.size());
    // Each of exactly its size, so that AddressSanitizer sees a byte more:
    // a string's data has a NUL after it, which a read past the tail finds.
    const std::vector<char> bytes(tail.begin(), tail.end());
    std::vector<char> text(static_cast<std::size_t>(dos::most_argument_bytes(length)));
    std::vector<char *> arguments(static_cast<std::size_t>(dos::most_arguments(length)) + 1);
    const int count = dos::split_command_tail(bytes.data(), length, text.data(), arguments.data());
    REQUIRE(count >= 0 && count <= dos::most_arguments(length));
    REQUIRE(arguments[static_cast<std::size_t>(count)] == nullptr);
    const char *const end = text.data() + text.size();
    std::vector<std::string> split;
    for (int i = 0; i < count; ++i) {
        const char *argument = arguments[static_cast<std::size_t>(i)];
        const char *next = i + 1 < count ? arguments[static_cast<std::size_t>(i) + 1] : end;
        REQUIRE(argument >= text.data() && argument < next && next <= end);
        // Ended by a NUL before the next one begins.
        REQUIRE(i + 1 < count ? next[-1] == '\0'
                              : std::memchr(argument, '\0', static_cast<std::size_t>(end - argument)) != nullptr);
        split.emplace_back(argument);
    }
    return split;
}

bool tail_can_carry(const std::vector<std::string> &arguments)
{
    for (const std::string &argument : arguments) {
        if (no_dos_tail_carries(argument))
            return false;
    }
    return quoted_dos_tail(arguments).size() <= dos_tail_room;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)split(std::string(reinterpret_cast<const char *>(data), size));

    // The input as an argument list, each argument ended by a NUL.
    const std::vector<std::string> arguments = FuzzInput(data, size).strings();
    if (tail_can_carry(arguments))
        REQUIRE(split(quoted_dos_tail(arguments)) == arguments);
    return 0;
}
