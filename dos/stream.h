// SPDX-License-Identifier: MIT
// The buffered stream of the DOS build's stdio, over a write function that
// may move fewer bytes than asked. Plain code, which needs neither DOS nor a
// C library, so that the host can test it too.
#ifndef ZELPIN_DOS_STREAM
#define ZELPIN_DOS_STREAM

namespace dos {

// Function 40h of INT 21h, or what stands in for it: writes at most `count`
// bytes to the handle, says in `written` how many it moved, and returns false
// when it reports an error.
using WriteFunction = bool (*)(unsigned short handle, const char *data, unsigned short count, unsigned short &written);

// The buffer is the caller's, so that a stream that starts open takes no
// room for it in the program's image.
struct Stream {
    WriteFunction write;
    unsigned short handle;
    bool text;       // "\n" goes out as CR LF
    bool unbuffered; // flushed at the end of every call, as standard error is
    bool failed;
    unsigned short count; // of the bytes in the buffer
    char *buffer;
    unsigned short room;
};

// Writes out what the buffer holds. A write that moves fewer bytes than asked
// is a failed write: that is how DOS tells of a full disk. False when this
// write or an earlier one failed.
bool flush(Stream &stream);

// fprintf's work: the format's bytes, with a NUL-ended string for each %s and
// a percent sign for each %%. Returns the number of bytes that the format
// makes, or -1 when a write failed or the format holds another conversion.
int print(Stream &stream, const char *format, __builtin_va_list arguments);

} // namespace dos

#endif
