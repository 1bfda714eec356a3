// SPDX-License-Identifier: MIT
// Stands in for an editor that a command of the manual starts: copied as
// vim.exe or nvim.exe, it appends the name that it was started by and each
// argument, a line each, to ARGS.TXT in the folder that it runs in, and ends
// with status 0. A command that cmd splits otherwise than the manual means
// shows here as other arguments, and one that never starts it, as none.
#include <stdio.h>

int main(int argc, char **argv)
{
    FILE *out = fopen("ARGS.TXT", "a");
    if (!out)
        return 1;
    for (int i = 0; i < argc; ++i)
        fprintf(out, "%s\n", argv[i]);
    return fclose(out) == 0 ? 0 : 1;
}
