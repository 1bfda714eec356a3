// SPDX-License-Identifier: MIT
// The DOS test driver: runs ZELPIN.COM once for every case in CASES.BIN, in
// the case's own directory, with the case's exact command tail, and with its
// standard output and error in files of their own; a DOS shell cannot
// redirect standard error. For a case that asks for it, DOS fails the
// program as a failing disk or a careless DOS would: a write or the close of
// one of the program's own files fails, or the command tail's length byte
// says more than the tail holds.
//
// Real DOS promises a program neither zeroed memory, nor ESP's high half
// zero, nor the direction flag clear, as DOSBox gives them: so before each
// case the driver fills the free memory that the program will be loaded into
// with 0xAA, and starts the program with ESP's high half set and the
// direction flag set. Before the first case it runs CHECK.COM
// (self_check.cpp), which reports what it found at its entry and creates a
// read-only file, and runs no case when one of these safeguards, or the
// record of a created file's attributes, is not in place: \CHECK.TXT then
// names it, and is empty otherwise.
//
// CASES.BIN holds a record per case (see Record). The standard streams go to
// \STREAMS\<case>.1 and \STREAMS\<case>.2, made just before the program
// starts; when it has ended, \STREAMS\<case>.R gets five bytes: 1 when the
// program ran, its exit status, DOS's termination type, and the attributes
// that the program asked for when it created a file (function 3Ch's CX, of
// every call ORed together), low byte first. So a case whose streams are
// there and whose .R is not is the one that never ended.

#include "../../dos/int21.h"

namespace {

// What goes wrong for the program. The INT 21h hook fails a write or a close
// of a handle of 5 or more (0 to 4 are the standard ones) while it runs.
enum Fault : unsigned char {
    no_fault = 0,
    write_nothing = 1,   // no byte moves, and no error is reported
    write_one_fewer = 2, // one byte fewer than asked moves
    write_error = 3,     // the carry flag, with AX the count asked: only the carry tells
    close_error = 4,     // the file is closed, and a write fault reported
    tail_length_255 = 5, // the tail's length byte says 255, for its 127 bytes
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
unsigned short zelpin_create_attributes; // what the program asked of 3Ch
unsigned short zelpin_old_vector[2];     // offset, segment
unsigned short zelpin_saved_ss;
unsigned int zelpin_saved_esp;
unsigned char zelpin_exec_failed;
void zelpin_hook();
}

asm(R"(
    .section .text.zelpin_hook, "ax"
    .code16
zelpin_hook:
    cmpb    $0x3C, %ah
    je      create
    cmpw    $5, %bx
    jb      pass
    cmpb    $0x3E, %ah
    je      close
    cmpb    $0x40, %ah
    jne     pass
    cmpb    $1, %cs:zelpin_fault
    je      nothing
    cmpb    $2, %cs:zelpin_fault
    je      one_fewer
    cmpb    $3, %cs:zelpin_fault
    je      write_fault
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
create:
    orw     %cx, %cs:zelpin_create_attributes
    jmp     pass
write_fault:
    movw    %cx, %ax
    stc
    sti
    lret    $2
close:
    cmpb    $4, %cs:zelpin_fault
    jne     pass
    pushf
    lcall   *%cs:zelpin_old_vector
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
        std
        int     $0x21
        cld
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

// \STREAMS\<case>.1 for standard output, .2 for standard error, .R for what
// the driver saw.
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

// Writes the text to a new file of this name.
bool write_file(const char *name, const char *text, unsigned short length)
{
    unsigned short file = 0;
    unsigned short written = 0;
    if (!dos::create(name, file))
        return false;
    const bool wrote = dos::write(file, text, length, written) && written == length;
    return dos::close(file) && wrote;
}

// Writes what the driver saw of the case to its .R.
bool record_result(bool ran, unsigned short termination)
{
    char name[sizeof "\\STREAMS\\12345678.R"];
    stream_name(name, 'R');
    const char result[5] = {ran ? '\1' : '\0', static_cast<char>(termination & 0xFF),
                            static_cast<char>(termination >> 8), static_cast<char>(zelpin_create_attributes & 0xFF),
                            static_cast<char>(zelpin_create_attributes >> 8)};
    return write_file(name, result, sizeof result);
}

// Runs the program with the command tail in `tail`, on free memory filled
// with 0xAA and with this fault; false when the driver cannot start it.
bool start(const char *program, unsigned char fault, bool &ran)
{
    const unsigned short segment = our_segment();
    const ExecBlock block = {
        0, static_cast<unsigned short>(reinterpret_cast<unsigned>(tail)), segment, 0x5C, segment, 0x6C, segment};
    if (!dirty_free_memory())
        return false;
    zelpin_fault = fault;
    zelpin_create_attributes = 0;
    ran = exec(program, block);
    zelpin_fault = no_fault;
    return true;
}

char verdict[512];
unsigned short verdict_length;

// Adds what is missing to the verdict, if it is.
void add_to_verdict(bool missing, const char *what)
{
    if (!missing)
        return;
    for (; *what != '\0' && verdict_length < sizeof verdict; ++what)
        verdict[verdict_length++] = *what;
}

// Runs CHECK.COM (self_check.cpp) as a case is run, and writes to
// \CHECK.TXT each of the driver's safeguards that it did not find in place,
// or nothing. True when none is missing.
bool check_safeguards()
{
    tail[0] = 0;
    tail[1] = '\r';
    bool ran = false;
    char found[6] = {};
    unsigned short check = 0;
    unsigned short got = 0;
    const bool started = start("\\CHECK.COM", no_fault, ran);
    const bool opened = started && ran && call(0x3D00, 0, 0, "\\CHECK.BIN", check);
    const bool read = opened && call(0x3F00, check, sizeof found, found, got) && got == sizeof found;
    if (opened)
        (void)dos::close(check);
    const auto byte = [&](int at) { return static_cast<unsigned>(static_cast<unsigned char>(found[at])); };
    verdict_length = 0;
    add_to_verdict(!read, "CHECK.COM did not run, or left no CHECK.BIN. ");
    add_to_verdict(read && byte(5) != 1, "CHECK.COM's own entry did not run first. ");
    // The direction flag is bit 10 of the flags.
    add_to_verdict(read && (byte(1) & 0x04) == 0,
                   "the direction flag was clear at the program's entry: the std before EXEC is missing. ");
    add_to_verdict(read && (byte(2) != 0x5A || byte(3) != 0x5A),
                   "ESP's high half was not 5A5Ah at the program's entry: the orl to ESP before EXEC is missing. ");
    add_to_verdict(read && byte(4) != 0xAA,
                   "a byte of the program's .bss was not AAh at its entry: the fill of free memory is missing. ");
    add_to_verdict((zelpin_create_attributes & 1) == 0,
                   "the attribute 1 of the file that CHECK.COM created was not recorded: the hook's record of "
                   "function 3Ch is missing. ");
    return write_file("\\CHECK.TXT", verdict, verdict_length) && verdict_length == 0;
}

// Runs one case; false when the driver itself cannot go on.
bool run()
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

    tail[0] = static_cast<char>(record.fault == tail_length_255 ? 0xFF : record.tail_length);
    for (int i = 0; i < record.tail_length; ++i)
        tail[1 + i] = record.tail[i];
    tail[1 + record.tail_length] = '\r';
    bool ran = false;
    if (!start("\\ZELPIN.COM", record.fault, ran))
        return false;

    restore(2, kept_error);
    restore(1, kept_output);
    unsigned short termination = 0;
    (void)call(0x4D00, 0, 0, nullptr, termination);
    return call(0x3B00, 0, 0, "\\") && record_result(ran, termination);
}

} // namespace

int main()
{
    // A .COM program holds all memory; EXEC needs some. Keep 64 KiB.
    if (!call(0x4A00, 0x1000, 0, nullptr))
        return 2;
    unsigned short cases = 0;
    if (!call(0x3D00, 0, 0, "\\CASES.BIN", cases))
        return 3;
    hook_int21();
    unsigned short got = 0;
    bool going = check_safeguards();
    while (going && call(0x3F00, cases, sizeof record, &record, got) && got == sizeof record)
        going = run();
    unhook_int21();
    return dos::close(cases) && going ? 0 : 4;
}
