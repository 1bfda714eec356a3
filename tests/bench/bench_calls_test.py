#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The benchmark's limit, bench/floor.cpp, makes exactly the system calls of
zelpin that do the job, by strace: the same calls in the same order, with the
same flags and arguments, O_TRUNC and the close included, and nothing else.
Only zelpin's C library's own calls are left out of zelpin's: its start-up
(arch_prctl, set_tid_address), its memory (brk, mmap, munmap) and stdio's
look at whether the file is a terminal (ioctl TIOCGWINSZ). A limit that
opened without O_TRUNC, or did not close, would time less than the job.

  bench_calls_test.py --zelpin=PATH --floor=PATH
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

LIBRARY_CALLS = {"arch_prctl", "set_tid_address", "brk", "mmap", "munmap", "ioctl"}


def calls(program, folder):
    """The system calls of `program A.TXT 7 T` in folder, one a line, as
    strace writes them, but its execve and the addresses that differ from
    one program to the other: of a signal's return, of the buffers."""
    log = os.path.join(folder, "strace.log")
    tag = os.path.join(folder, "T")
    if os.path.exists(tag):
        os.remove(tag)
    subprocess.run(["strace", "-qq", "-o", log, program, "A.TXT", "7", "T"], cwd=folder, check=True)
    made = []
    for line in open(log):
        line = line.rstrip("\n")
        name = line.split("(", 1)[0]
        if name == "execve" or line.startswith("+++"):
            continue
        line = re.sub(r"sa_restorer=0x[0-9a-f]+", "sa_restorer=ADDRESS", line)
        # A write of the line's bytes, by however many buffers: its call,
        # its file and what it wrote.
        written = re.fullmatch(r"(writev?)\((\d+), .*\) += (\d+)", line)
        if written:
            line = f"{written[1]}({written[2]}, ...) = {written[3]}"
        made.append((name, re.sub(r" +", " ", line)))
    return made


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelpin", required=True)
    parser.add_argument("--floor", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        zelpin = [line for name, line in calls(os.path.abspath(options.zelpin), folder) if name not in LIBRARY_CALLS]
        limit = [line for _, line in calls(os.path.abspath(options.floor), folder)]
    if not any(line.startswith("close(") for line in zelpin):
        sys.exit("bench_calls_test.py: strace shows no close of zelpin's:\n" + "\n".join(zelpin))
    if zelpin != limit:
        sys.exit("bench_calls_test.py: the job's limit makes other system calls than zelpin:\n  zelpin's:\n    "
                 + "\n    ".join(zelpin) + "\n  the limit's:\n    " + "\n    ".join(limit))
    print(f"the job's limit makes zelpin's {len(zelpin)} system calls of the job, and no other:")
    print("  " + "\n  ".join(zelpin))


if __name__ == "__main__":
    main()
