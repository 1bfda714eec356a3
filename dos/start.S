# SPDX-License-Identifier: MIT
# Start-up of a .COM program. DOS loads the image at offset 0x100 of one
# segment, which CS, DS, ES and SS all name, with the program segment prefix
# (PSP) below it and SP at the top. This clears what the image leaves out,
# makes the argument vector, calls main and ends the process with its status.

    .code16gcc
    .section .start, "ax"
    .globl _start
_start:
    # -m16 code addresses with 32-bit registers, and DOS sets only SP.
    movzwl  %sp, %esp
    # The image holds no .bss: clear it.
    cld
    movw    $__bss_start, %di
    movw    $__bss_end, %cx
    subw    %di, %cx
    # AL is not 0 at entry on DOS: it is FFh when the first FCB names a drive
    # that does not exist (ZELPIN Q:A.TXT 7 T). Nor is it where the DOS
    # table's driver starts the program (tests/dos/driver.cpp): without this
    # instruction the .bss is filled with AL's byte instead of zeros, and
    # every case of the table fails under DOSBox.
    xorb    %al, %al
    rep stosb
    calll   zelpin_dos_arguments
    pushl   $zelpin_dos_argv
    pushl   %eax
    calll   main
    pushl   %eax
    calll   zelpin_dos_exit
