// SPDX-License-Identifier: MIT
// Fuzzes the names that a DOS file may be created by. Any name is read
// within its length; the folders before a name change nothing; and a name
// followed by either separator is refused, while one followed by any other
// byte is taken.

#include "file_name.h"
#include "fuzz.h"

namespace {

// Whether the bytes name a file, read from a copy of exactly their size, so
// that AddressSanitizer sees a read past them.
bool names_a_file(const std::string &name)
{
    const std::vector<char> bytes(name.begin(), name.end());
    return dos::names_a_file(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char *>(data), size);
    const bool taken = names_a_file(name);
    if (!name.empty()) {
        REQUIRE(names_a_file("SUB/" + name) == taken);
        REQUIRE(names_a_file("C:\\" + name) == taken);
    }
    REQUIRE(!names_a_file(name + '/'));
    REQUIRE(!names_a_file(name + '\\'));
    const char other = size > 0 && data[0] != '/' && data[0] != '\\' ? static_cast<char>(data[0]) : 'A';
    REQUIRE(names_a_file(name + other));
    return 0;
}
