// SPDX-License-Identifier: MIT
// Needs the C++ library's operator new: linked against musl alone, it must
// fail to link rather than bring in a second C library. The pointer escapes,
// so that the compiler cannot leave the allocation out.
int *escaped;

int main()
{
    escaped = new int(0);
    return *escaped;
}
