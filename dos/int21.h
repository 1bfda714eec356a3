// SPDX-License-Identifier: MIT
// The DOS functions of INT 21h that the layer calls. Each that can fail
// returns false when DOS sets the carry flag.
#ifndef ZELPIN_DOS_INT21
#define ZELPIN_DOS_INT21

namespace dos {

// Function 3Ch: creates the file, or truncates it to zero length.
inline bool create(const char *name, unsigned short &handle)
{
    unsigned short result = 0;
    bool failed = false;
    asm volatile("int $0x21" : "=a"(result), "=@ccc"(failed) : "a"(0x3C00U), "c"(0U), "d"(name) : "memory");
    handle = result;
    return !failed;
}

// Function 40h: writes count bytes; written says how many DOS took.
inline bool write(unsigned short handle, const char *data, unsigned short count, unsigned short &written)
{
    unsigned short result = 0;
    bool failed = false;
    asm volatile("int $0x21"
                 : "=a"(result), "=@ccc"(failed)
                 : "a"(0x4000U), "b"(handle), "c"(count), "d"(data)
                 : "memory");
    written = result;
    return !failed;
}

// Function 3Eh: closes the handle.
inline bool close(unsigned short handle)
{
    unsigned short result = 0;
    bool failed = false;
    asm volatile("int $0x21" : "=a"(result), "=@ccc"(failed) : "a"(0x3E00U), "b"(handle) : "memory");
    return !failed;
}

// Function 4Ch: ends the process with this status.
[[noreturn]] inline void exit(unsigned char status)
{
    asm volatile("int $0x21" : : "a"(0x4C00U | status));
    __builtin_unreachable();
}

} // namespace dos

#endif
