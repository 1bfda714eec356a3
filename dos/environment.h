// SPDX-License-Identifier: MIT
// The program's path in its environment block. Plain code over the block's
// bytes, which needs neither DOS nor a C library, so that the host can test
// it too.
#ifndef ZELPIN_DOS_ENVIRONMENT
#define ZELPIN_DOS_ENVIRONMENT

namespace dos {

// The environment block holds NUL-ended strings, ended by an empty string;
// an empty environment is that one NUL. DOS 3 and later put a count word and
// the program's path after it. `environment` gives the block's bytes by their
// offset: a pointer, or a reader of another segment, and `size` bounds the
// block. Copies the path into `path`, at most room - 1 bytes and a NUL.
// Returns false when the block ends before its strings do.
template <typename Bytes> bool copy_program_path(const Bytes &environment, unsigned size, char *path, unsigned room)
{
    unsigned at = 0;
    while (at < size && environment[at] != 0) {
        while (at < size && environment[at] != 0)
            ++at;
        ++at; // the string's NUL
    }
    if (at >= size)
        return false;
    at += 3; // the empty string and the count word
    unsigned length = 0;
    for (; at < size && length + 1 < room && environment[at] != 0; ++at)
        path[length++] = static_cast<char>(environment[at]);
    path[length] = '\0';
    return true;
}

} // namespace dos

#endif
