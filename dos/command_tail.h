// SPDX-License-Identifier: MIT
// The command tail that DOS hands a program, split into its arguments. Plain
// code over bytes, which needs neither DOS nor a C library, so that the host
// can test it too.
#ifndef ZELPIN_DOS_COMMAND_TAIL
#define ZELPIN_DOS_COMMAND_TAIL

namespace dos {

// The most bytes that DOS puts in a command tail.
constexpr int most_tail_bytes = 127;

// Every argument takes at least one byte of the tail, and a blank or a tab
// parts it from the next one; none gets more bytes than it takes. So a tail
// of `length` bytes holds at most this many arguments...
constexpr int most_arguments(int length) { return (length + 1) / 2; }
// ...and at most this many bytes of them, their NULs included.
constexpr int most_argument_bytes(int length) { return length + 1; }

// Splits `length` bytes of a command tail as DOS C compilers' start-up did:
// blanks and tabs separate arguments, and a double-quoted stretch keeps its
// blanks and tabs and loses its quotes; every other byte, a backslash or a
// Shift JIS byte, is an ordinary byte. The tail ends at its length or at its
// CR. The arguments' bytes go to `text`, each argument ended by a NUL, with
// room for most_argument_bytes(length); a pointer to each goes to `arguments`,
// with room for most_arguments(length) and the null pointer after them.
// Returns the number of arguments.
int split_command_tail(const char *tail, int length, char *text, char **arguments);

} // namespace dos

#endif
