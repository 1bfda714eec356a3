// SPDX-License-Identifier: MIT
// Fuzzes WTF-8: every sequence of UTF-16 units, lone surrogates included,
// comes back exactly from its WTF-8, which takes at most three bytes a unit
// and carries no code point past U+10FFFF (a lone low surrogate taken for the
// high half of a pair makes one, which still comes back); and any bytes at
// all decode within their room.

#include "wtf8.h"
#include "fuzz.h"

namespace {

// No lead byte past 0xF4, and none of 0xF4 before a byte past 0x8F: the code
// points of four bytes end at U+10FFFF.
bool within_unicode(const char *text, int length)
{
    const auto *byte = reinterpret_cast<const unsigned char *>(text);
    for (int i = 0; i < length; ++i) {
        if (byte[i] > 0xF4 || (byte[i] == 0xF4 && i + 1 < length && byte[i + 1] > 0x8F))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input as bytes that need not be WTF-8: at most a unit a byte.
    const int length = static_cast<int>(size);
    std::vector<char16_t> decoded(size + 1);
    REQUIRE(windows::get_utf16(reinterpret_cast<const char *>(data), length, decoded.data(), length + 1) >= 0);

    // The input as UTF-16 units.
    FuzzInput input(data, size);
    std::vector<char16_t> units;
    while (!input.empty())
        units.push_back(input.unit());
    const int count = static_cast<int>(units.size());

    std::vector<char> bytes(3 * units.size());
    const int encoded = static_cast<int>(windows::put_wtf8(units.data(), count, bytes.data()) - bytes.data());
    REQUIRE(encoded >= 0 && encoded <= 3 * count);
    REQUIRE(within_unicode(bytes.data(), encoded));

    // Room for the units and their NUL, and not one unit less.
    std::vector<char16_t> back(units.size() + 1);
    REQUIRE(windows::get_utf16(bytes.data(), encoded, back.data(), count + 1) == count);
    REQUIRE(std::vector<char16_t>(back.begin(), back.begin() + count) == units && back[units.size()] == u'\0');
    REQUIRE(windows::get_utf16(bytes.data(), encoded, back.data(), count) == -1);
    return 0;
}
