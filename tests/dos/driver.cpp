// SPDX-License-Identifier: MIT
// The DOS test driver: runs ZELPIN.COM once for every case in CASES.BIN, in
// the case's own directory, with the case's exact command tail, and with its
// standard output and error in files of their own; a DOS shell cannot
// redirect standard error. For a case that asks for it, a write to one of the
// program's own files fails, the way a full disk makes it fail. What it saw
// goes to RESULTS.BIN, for the host to check.
//
// Real DOS promises a program neither zeroed memory nor ESP's high half
// zero, as DOSBox gives it: so before each case the driver fills the free
// memory that the program will be loaded into with 0xAA, and starts the
// program with ESP's high half set.
//
// CASES.BIN holds a record per case (see Record); RESULTS.BIN gets three bytes
// per case: 1 when the program ran, its exit status, and DOS's termination
// type. The standard streams go to \STREAMS\<case>.1 and \STREAMS\<case>.2.

#include "../../dos/int21.h"

namespace {

// What the INT 21h hook does to a write to a handle of 5 or more (0 to 4 are
// the standard ones), while the program runs.
enum Fault : unsigned char {
    no_fault = 0,
    write_nothing = 1,   // no byte moves, and no error is reported
    write_one_fewer = 2, // one byte fewer than asked moves
    write_error = 3,     // the carry flag: a write fault
};

struct Record {
    char directory[9]; // its name, ended by NUL
    unsigned char fault;
    unsigned char tail_length;
    char tail[127];
} __attribute__((packed));

struct ExecBlock {
    unsigned short environment; // 0: a copy of the driver's
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
} __attribute__((packed));

unsigned short our_segment()
{
    unsigned short segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Function AH with BX, CX and DS:DX; AX comes back; false on carry.
bool call(unsigned function, unsigned bx, unsigned cx, const void *dx, unsigned short &ax)
{
    bool failed = false;
    asm volatile("int $0x21" : "=a"(ax), "=@ccc"(failed) : "a"(function), "b"(bx), "c"(cx), "d"(dx) : "memory");
    return !failed;
}

bool call(unsigned function, unsigned bx, unsigned cx, const void *dx)
{
    unsigned short ignored = 0;
    return call(function, bx, cx, dx, ignored);
}

void copy(char *to, const char *from)
{
    while ((*to++ = *from++) != '\0') {
    }
}

} // namespace

extern "C" {
// Used by the hook and by exec, which reach them through CS: the program's
// DS is its own while it runs, and EXEC keeps no register but CS:IP.
unsigned char zelpin_fault;
unsigned short zelpin_old_vector[2]; // offset, segment
unsigned short zelpin_saved_ss;
unsigned int zelpin_saved_esp;
unsigned char zelpin_exec_failed;
void zelpin_hook();
}

asm(R"(
    .section .text.zelpin_hook, "ax"
    .code16
zelpin_hook:
    cmpb    $0x40, %ah
    jne     pass
    cmpw    $5, %bx
    jb      pass
    cmpb    $1, %cs:zelpin_fault
    je      nothing
    cmpb    $2, %cs:zelpin_fault
    je      one_fewer
    cmpb    $3, %cs:zelpin_fault
    je      fault
pass:
    ljmp    *%cs:zelpin_old_vector
nothing:
    xorw    %ax, %ax
    clc
    sti
    lret    $2
one_fewer:
    jcxz    pass
    decw    %cx
    pushf
    lcall   *%cs:zelpin_old_vector
    incw    %cx
    sti
    lret    $2
fault:
    movw    $0x1D, %ax
    stc
    sti
    lret    $2
    .code16gcc
)");

namespace {

// Function 4Bh, EXEC: runs the program and returns when it ends.
bool exec(const char *path, const ExecBlock &block)
{
    asm volatile(R"(
        pushal
        pushw   %%ds
        pushw   %%es
        movw    %%ss, %%cs:zelpin_saved_ss
        movl    %%esp, %%cs:zelpin_saved_esp
        movw    $0x4B00, %%ax
        orl     $0x5A5A0000, %%esp
        int     $0x21
        movw    %%cs:zelpin_saved_ss, %%ss
        movl    %%cs:zelpin_saved_esp, %%esp
        setc    %%cs:zelpin_exec_failed
        popw    %%es
        popw    %%ds
        popal
    )"
                 :
                 : "d"(path), "b"(&block)
                 : "memory", "cc");
    return zelpin_exec_failed == 0;
}

// Fills the largest free block, which EXEC gives the program next, with
// 0xAA: function 48h, asked for 0xFFFF paragraphs, fails and says how many
// the block holds; then it is allocated, filled and freed (49h).
bool dirty_free_memory()
{
    unsigned function = 0x4800;
    unsigned short largest = 0xFFFF;
    asm volatile("int $0x21" : "+a"(function), "+b"(largest) : : "cc", "memory");
    unsigned short block = 0;
    if (!call(0x4800, largest, 0, nullptr, block))
        return false;
    constexpr unsigned chunk = 0x800; // paragraphs: 32 KiB, within CX
    for (unsigned done = 0; done < largest; done += chunk) {
        unsigned bytes = 16 * (largest - done < chunk ? largest - done : chunk);
        asm volatile("pushw %%es\n\tmovw %w1, %%es\n\txorl %%edi, %%edi\n\tcld\n\trep stosb\n\tpopw %%es"
                     : "+c"(bytes)
                     : "r"(block + done), "a"(0xAAU)
                     : "edi", "memory", "cc");
    }
    function = 0x4900;
    bool failed = false;
    asm volatile("pushw %%es\n\tmovw %w2, %%es\n\tint $0x21\n\tpopw %%es"
                 : "=@ccc"(failed), "+a"(function)
                 : "r"(static_cast<unsigned>(block))
                 : "memory");
    return !failed;
}

// Functions 35h and 25h: take over INT 21h, or give it back.
void hook_int21()
{
    unsigned short offset = 0;
    unsigned short segment = 0;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(0x3521U)
                 : "memory");
    zelpin_old_vector[0] = offset;
    zelpin_old_vector[1] = segment;
    (void)call(0x2521, 0, 0, reinterpret_cast<const void *>(&zelpin_hook));
}

void unhook_int21()
{
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(0x2521U), "d"(static_cast<unsigned>(zelpin_old_vector[0])), "r"(zelpin_old_vector[1])
                 : "memory");
}

// Points standard handle `standard` at a new file of this name; returns the
// handle that keeps the old one.
bool redirect(unsigned short standard, const char *name, unsigned short &kept)
{
    unsigned short file = 0;
    if (!call(0x4500, standard, 0, nullptr, kept) || !dos::create(name, file))
        return false;
    const bool moved = call(0x4600, file, standard, nullptr);
    return dos::close(file) && moved;
}

void restore(unsigned short standard, unsigned short kept)
{
    (void)call(0x4600, kept, standard, nullptr);
    (void)dos::close(kept);
}

Record record;
char tail[1 + 127 + 1];
char path[32];

// \STREAMS\<case>.1 for standard output, .2 for standard error.
void stream_name(char *name, char handle)
{
    copy(name, "\\STREAMS\\");
    char *end = name + 9;
    copy(end, record.directory);
    while (*end != '\0')
        ++end;
    end[0] = '.';
    end[1] = handle;
    end[2] = '\0';
}

// Runs one case; false when the driver itself cannot go on.
bool run(unsigned short results)
{
    path[0] = '\\';
    copy(path + 1, record.directory);
    if (!call(0x3B00, 0, 0, path))
        return false;

    unsigned short kept_output = 0;
    unsigned short kept_error = 0;
    char output_name[sizeof "\\STREAMS\\12345678.1"];
    char error_name[sizeof output_name];
    stream_name(output_name, '1');
    stream_name(error_name, '2');
    if (!redirect(1, output_name, kept_output) || !redirect(2, error_name, kept_error))
        return false;

    tail[0] = static_cast<char>(record.tail_length);
    for (int i = 0; i < record.tail_length; ++i)
        tail[1 + i] = record.tail[i];
    tail[1 + record.tail_length] = '\r';
    const unsigned short segment = our_segment();
    const ExecBlock block = {
        0, static_cast<unsigned short>(reinterpret_cast<unsigned>(tail)), segment, 0x5C, segment, 0x6C, segment};
    if (!dirty_free_memory())
        return false;
    zelpin_fault = record.fault;
    const bool ran = exec("\\ZELPIN.COM", block);
    zelpin_fault = no_fault;

    restore(2, kept_error);
    restore(1, kept_output);
    unsigned short termination = 0;
    (void)call(0x4D00, 0, 0, nullptr, termination);
    const char result[3] = {ran ? '\1' : '\0', static_cast<char>(termination & 0xFF),
                            static_cast<char>(termination >> 8)};
    unsigned short written = 0;
    return call(0x3B00, 0, 0, "\\") && dos::write(results, result, sizeof result, written) && written == 3;
}

} // namespace

int main()
{
    // A .COM program holds all memory; EXEC needs some. Keep 64 KiB.
    if (!call(0x4A00, 0x1000, 0, nullptr))
        return 2;
    unsigned short cases = 0;
    unsigned short results = 0;
    if (!call(0x3D00, 0, 0, "\\CASES.BIN", cases) || !dos::create("\\RESULTS.BIN", results))
        return 3;
    hook_int21();
    unsigned short got = 0;
    bool going = true;
    while (going && call(0x3F00, cases, sizeof record, &record, got) && got == sizeof record)
        going = run(results);
    unhook_int21();
    return dos::close(results) && dos::close(cases) && going ? 0 : 4;
}
