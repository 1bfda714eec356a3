// SPDX-License-Identifier: MIT
// A program that leaves its stream open, as a C program may: the layer's exit
// flushes it, so that LEFT.TXT holds the line. Without that flush the line
// stays in the buffer, and the file is left empty.
#include <cstdio>

int main()
{
    std::FILE *left = std::fopen("LEFT.TXT", "wb");
    return left == nullptr || std::fprintf(left, "left open\r\n") < 0 ? 1 : 0;
}
