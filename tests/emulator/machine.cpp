// SPDX-License-Identifier: MIT
// Prints the machine that uname(2) gives a program of this build, which is
// what `uname -m` prints on its platform: the name that its tarball must
// carry, since the README has users pick the tarball by `uname -m`.
#include <sys/utsname.h>

#include <cstdio>

int main()
{
    utsname names{};
    if (uname(&names) != 0)
        return 1;
    return std::puts(names.machine) < 0 ? 1 : 0;
}
