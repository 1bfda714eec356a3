// SPDX-License-Identifier: MIT
// Fuzzes the program's path in a DOS environment block: after any list of
// strings, the empty one included, the path comes back, cut to its room;
// and any block at all is read within its size.

#include "environment.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto block_size = static_cast<unsigned>(size);
    char path[81];
    (void)dos::copy_program_path(data, block_size, path, sizeof path);

    // The input as a room for the path, the environment's strings, and the
    // path. An empty string would end the environment: it is left out.
    FuzzInput input(data, size);
    const unsigned room = 1 + input.byte() % 100;
    std::vector<std::string> strings = input.strings();
    const std::string program = strings.empty() ? "" : strings.back();
    if (!strings.empty())
        strings.pop_back();
    std::string environment;
    for (const std::string &s : strings) {
        if (!s.empty())
            environment += s + '\0';
    }
    environment += std::string("\0\1\0", 3) + program + '\0';

    std::vector<char> copied(room);
    const std::vector<unsigned char> bytes(environment.begin(), environment.end());
    REQUIRE(dos::copy_program_path(bytes.data(), static_cast<unsigned>(bytes.size()), copied.data(), room));
    REQUIRE(copied.data() == program.substr(0, room - 1));
    return 0;
}
