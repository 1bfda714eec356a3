// SPDX-License-Identifier: MIT
// The job's system calls through musl, without its streams: linked as zelpin
// is, it opens the tag file, writes the line by one writev and closes it. Over
// the job's limit it pays for musl's start-up; under zelpin, for musl's stdio.

#include <fcntl.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc <= 3)
        return 1;
    const int tag = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (tag < 0)
        return 10;
    char blank[] = " ";
    char line_end[] = ":\r\n";
    const iovec line[] = {{argv[1], strlen(argv[1])}, {blank, 1}, {argv[2], strlen(argv[2])}, {line_end, 3}};
    const auto length = static_cast<ssize_t>(line[0].iov_len + 1 + line[2].iov_len + 3);
    if (writev(tag, line, 4) != length || close(tag) != 0)
        return 11;
    return 0;
}
