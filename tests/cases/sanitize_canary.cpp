// SPDX-License-Identifier: MIT
// A deliberate finding for UBSan, built with the flags of the sanitize build:
// a signed overflow. With -fno-sanitize-recover=all the finding ends the
// program with a failure, and this test, which must fail, passes; a build
// that lets the sanitizers recover reports the finding and ends with status
// 0, as every case of the table would, and this test then fails.
#include <climits>
#include <cstdio>

int main()
{
    volatile int largest = INT_MAX;
    int overflowed = largest + 1;
    std::printf("%d\n", overflowed);
    return 0;
}
