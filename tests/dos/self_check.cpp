// SPDX-License-Identifier: MIT
// The DOS driver's self-check, which it runs as it runs a case, before the
// cases: what a program finds at its entry, before the start-up (dos/start.S)
// sets it right. Its own entry comes first in the image, at 0x100, records
// the flags, ESP's high half and a byte of .bss as DOS left them, and goes on
// to the start-up. main then creates \CHECK.BIN with attribute 1, read-only,
// which the driver's record of function 3Ch must show, and puts there what
// the entry found, for the driver to judge (driver.cpp).

#include "../../dos/int21.h"

extern "C" {
// In .data, which the image holds, since the start-up clears .bss.
__attribute__((section(".data"))) unsigned short zelpin_check_flags;
__attribute__((section(".data"))) unsigned int zelpin_check_esp;
__attribute__((section(".data"))) unsigned char zelpin_check_bss_byte;
__attribute__((section(".data"))) unsigned char zelpin_check_entered;
// A byte of .bss, read at the entry before anything clears it.
unsigned char zelpin_check_untouched;
}

// Before start.S's .start in the link, so first in the image; kept by its
// flag, since nothing calls it.
asm(R"(
    .section .start, "axR"
    .code16
zelpin_check_entry:
    pushfw
    popw    zelpin_check_flags
    movl    %esp, zelpin_check_esp
    movb    zelpin_check_untouched, %al
    movb    %al, zelpin_check_bss_byte
    movb    $1, zelpin_check_entered
    jmp     _start
    .code16gcc
)");

int main()
{
    const char found[] = {static_cast<char>(zelpin_check_flags & 0xFF), static_cast<char>(zelpin_check_flags >> 8),
                          static_cast<char>(zelpin_check_esp >> 16),    static_cast<char>(zelpin_check_esp >> 24),
                          static_cast<char>(zelpin_check_bss_byte),     static_cast<char>(zelpin_check_entered)};
    // Function 3Ch with CX = 1: a read-only file.
    unsigned short file = 0;
    bool failed = false;
    asm volatile("int $0x21" : "=a"(file), "=@ccc"(failed) : "a"(0x3C00U), "c"(1U), "d"("\\CHECK.BIN") : "memory");
    if (failed)
        return 1;
    unsigned short written = 0;
    const bool wrote = dos::write(file, found, sizeof found, written) && written == sizeof found;
    return dos::close(file) && wrote ? 0 : 2;
}
