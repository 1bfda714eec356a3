// SPDX-License-Identifier: MIT
// What the fuzz targets share: reading a fuzz input piece by piece, and
// aborting on a broken property, so that libFuzzer keeps the input.
#ifndef ZELPIN_TESTS_FUZZ_H
#define ZELPIN_TESTS_FUZZ_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// The fuzz input, taken from its front; once it is used up, every piece is 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }

    // Two bytes, the low one first.
    unsigned number(unsigned bits)
    {
        const unsigned low = byte();
        const unsigned high = byte();
        return (low | high << 8) & ((1U << bits) - 1);
    }

    char16_t unit() { return static_cast<char16_t>(number(16)); }

    bool empty() const { return size_ == 0; }

    // Strings, each ended by a NUL; the last one needs none.
    std::vector<std::string> strings()
    {
        std::vector<std::string> list;
        while (!empty()) {
            std::string s;
            for (char c = 0; !empty() && (c = static_cast<char>(byte())) != '\0';)
                s += c;
            list.push_back(s);
        }
        return list;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
};

#endif
