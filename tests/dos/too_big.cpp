// SPDX-License-Identifier: MIT
// Data that, with the stack, cannot fit in the one 64 KiB segment of a .COM
// program: linking it must fail.
char data[0xF000];

int main(int argc, char *[]) { return data[argc]; }
