// SPDX-License-Identifier: MIT
// Which names the layer hands DOS to create a file by. Plain code over
// bytes, which needs neither DOS nor a C library, so that the host can test
// it too.
#ifndef ZELPIN_DOS_FILE_NAME
#define ZELPIN_DOS_FILE_NAME

namespace dos {

// Whether the `length` bytes of `name` may name a file to create: not when
// they are empty, nor when they end in a directory separator, '\' or '/',
// both of which DOS takes. A name that ends in one names a folder, which
// Linux and Windows refuse to open as a file; DOSBox's create (INT 21h
// function 3Ch) would drop the separator and create the file before it.
// A Shift JIS trail byte 0x5C counts as '\', as DOSBox reads it.
bool names_a_file(const char *name, int length);

} // namespace dos

#endif
