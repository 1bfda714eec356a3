// SPDX-License-Identifier: MIT
// Fuzzes the split of a DOS command tail. Any tail splits within the room
// that command_tail.h promises; and every argument list that a DOS tail can
// carry, quoted as the end-to-end tests quote it, splits back into itself.

#include "command_tail.h"
#include "fuzz.h"

#include <cstring>

namespace {

// What a split gave back, checked to lie within its room. An argument may
// hold a NUL of the tail; the arguments that come back are read up to their
// first NUL, as the program reads them.
std::vector<std::string> split(const std::string &tail)
{
    const int length = static_cast<int>(tail.size());
    // Of exactly the promised size, so that AddressSanitizer sees a byte more.
    std::vector<char> text(static_cast<std::size_t>(dos::most_argument_bytes(length)));
    std::vector<char *> arguments(static_cast<std::size_t>(dos::most_arguments(length)) + 1);
    const int count = dos::split_command_tail(tail.data(), length, text.data(), arguments.data());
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

// The tail that the end-to-end tests hand DOS for these arguments: each
// after a blank, and double-quoted where it is empty or holds a blank or a tab.
std::string quoted_tail(const std::vector<std::string> &arguments)
{
    std::string tail;
    for (const std::string &argument : arguments) {
        const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        tail += ' ' + (quoted ? '"' + argument + '"' : argument);
    }
    return tail;
}

bool tail_can_carry(const std::vector<std::string> &arguments)
{
    for (const std::string &argument : arguments) {
        if (argument.find_first_of("\"\r") != std::string::npos)
            return false;
    }
    return quoted_tail(arguments).size() <= static_cast<std::size_t>(dos::most_tail_bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)split(std::string(reinterpret_cast<const char *>(data), size));

    // The input as an argument list, each argument ended by a NUL.
    const std::vector<std::string> arguments = FuzzInput(data, size).strings();
    if (tail_can_carry(arguments))
        REQUIRE(split(quoted_tail(arguments)) == arguments);
    return 0;
}
