// SPDX-License-Identifier: MIT
// Start-up of the Windows build. Windows hands a program its command line in
// UTF-16; the narrow argv that the C runtime makes of it goes through the
// ANSI code page with best-fit mapping, which turns characters into others
// ("sub＼X", with a fullwidth reverse solidus, into "sub\X"). So the program
// is entered here, at wmain, and handed its arguments in WTF-8 (wtf8.h), so
// that stdio.cpp gets back every UTF-16 argument exactly. This is C, since a
// C++ program may not call main.

#include <wchar.h>

int main(int argc, char *argv[]);
char **zelpin_windows_arguments(int argc, wchar_t *argv[]); // arguments.cpp

int wmain(int argc, wchar_t *argv[]) { return main(argc, zelpin_windows_arguments(argc, argv)); }
