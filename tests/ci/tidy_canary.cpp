// SPDX-License-Identifier: MIT
// A finding of clang-tidy's, an else after a return, and no compiler
// warning: a build that checks the program with clang-tidy refuses to
// compile this, as the program's own checks would refuse it there.
int tidy_canary(int given)
{
    if (given > 0) {
        return 1;
    } else {
        return 2;
    }
}
