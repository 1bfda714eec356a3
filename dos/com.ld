/* SPDX-License-Identifier: MIT */
/* A .COM program: one flat image that DOS loads at offset 0x100 of a single
   64 KiB segment, which holds code, data, the stack and all. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

/* What the stack needs at the top of the segment, below 0xFFFE. */
stack_size = 0x1000;

SECTIONS
{
    . = 0x100;
    .text : { *(.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .dtors) }
}

/* Nothing runs before main but the start-up, so nothing may need to. */
ASSERT(SIZEOF(.init_array) == 0, "a .COM program runs no static constructors")
ASSERT(__bss_end + stack_size <= 0x10000, "the program, its data and its stack exceed the 64 KiB segment")
