// SPDX-License-Identifier: MIT
// A program that does nothing: built and linked as zelpin is, against the same
// C library, it is the floor of what a program of that library costs to start.
int main() { return 0; }
