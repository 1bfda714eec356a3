// SPDX-License-Identifier: MIT
// One warning and nothing else, one that GCC and clang give with no warning
// option: a build that takes warnings for errors refuses to compile this,
// and the workflows test builds it in each.
char warning_canary()
{
    const char a_warning_that_the_build_refuses = 300;
    return a_warning_that_the_build_refuses;
}
