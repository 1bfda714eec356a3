#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up benchmark: zelpin's whole cost is one process, so hyperfine starts
zelpin, the job's limit (bench/floor.cpp) and the shell's one-liner thousands
of times each, in one run, and perf stat counts each one's minor page faults.
The report gives each one's p10, median and p90 and the ratios of the medians
to the limit's and to the shell's. Every figure of a run is kept in one JSON
file, hyperfine's own with each result's faults, the warm-up runs and the
machine added, which --report-of reads again: docs/benchmark.md shows the
report of docs/benchmark.json.

  bench.py --zelpin=PATH --floor=PATH [--runs=N] [--json=FILE] [--check]
  bench.py --report-of=FILE
"""
import argparse
import datetime
import json
import os
import platform
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap

LINE = b"A.TXT 7:\r\n"
SHELL = "sh -c 'printf \"%s %s:\\r\\n\" A.TXT 7 > T'"
# Runs of each command before the timed ones, which leave the program's
# pages in the page cache and the processor's caches warm.
WARMUP = 100


def commands(zelpin, floor):
    """Each command's name and argv; each writes LINE to the tag file T."""
    return [
        ("zelpin A.TXT 7 T", [zelpin, "A.TXT", "7", "T"]),
        ("the job's limit", [floor, "A.TXT", "7", "T"]),
        (SHELL, shlex.split(SHELL)),
    ]


def check(named):
    """Runs each command once: a command that fails, or writes another line
    than LINE, does not do the job, and its time would mean nothing."""
    for name, argv in named:
        if os.path.exists("T"):
            os.remove("T")
        status = subprocess.run(argv).returncode
        written = open("T", "rb").read() if os.path.exists("T") else b""
        if status != 0 or written != LINE:
            sys.exit(f"bench.py: {name} exits with {status} and writes {written!r}, not {LINE!r}")


def minor_faults(argv):
    """The minor page faults of one run, as perf stat counts them from the
    command's execve on: GNU time's would count its fork's too."""
    with tempfile.NamedTemporaryFile("r") as count:
        subprocess.run(["perf", "stat", "-x", ",", "-e", "minor-faults", "-o", count.name, "--", *argv], check=True)
        counts = [line for line in count if line.strip() and not line.startswith("#")]
        return int(counts[0].split(",")[0])


def machine():
    """The day of the run, and what it ran on: the processor, how many, and
    the kernel's release."""
    processor = platform.processor() or platform.machine()
    if os.path.exists("/proc/cpuinfo"):
        names = [line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")]
        processor = names[0] if names else processor
    return {"day": datetime.date.today().isoformat(), "processor": processor, "processors": os.cpu_count(),
            "system": f"{platform.system()} {platform.release()}"}


def measure(named, runs):
    """hyperfine's JSON of one run of all the commands, with their faults,
    the warm-up runs and the machine. hyperfine starts each command itself
    (-N): a shell between them would be timed with it."""
    with tempfile.NamedTemporaryFile("r") as export:
        names = [word for name, _ in named for word in ("--command-name", name)]
        subprocess.run(["hyperfine", "-N", "--warmup", str(WARMUP), "--runs", str(runs), "--export-json",
                        export.name, *names, *(shlex.join(argv) for _, argv in named)], check=True)
        figures = json.load(export)
    for result, (_, argv) in zip(figures["results"], named):
        result["minor_faults"] = minor_faults(argv)
    figures["warmup"] = WARMUP
    figures["machine"] = machine()
    return figures


def report(figures):
    """The run's machine and runs, and the Markdown table of zelpin, the limit
    and the shell, in that order."""
    rows = []
    for result in figures["results"]:
        tenths = statistics.quantiles(result["times"], n=10)
        rows.append((result["command"], tenths[0], result["median"], tenths[-1], result["minor_faults"]))
    limit, shell = rows[1][2], rows[2][2]
    lines = ["| command | p10 | median | p90 | to the limit | to the shell | minor faults |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    for name, p10, median, p90, faults in rows:
        lines.append(f"| `{name}` | {p10 * 1e6:.0f} µs | {median * 1e6:.0f} µs | {p90 * 1e6:.0f} µs"
                     f" | {median / limit:.2f} | {median / shell:.2f} | {faults} |")
    runs = len(figures["results"][0]["times"])
    at = figures["machine"]
    opening = (f"One run, on {at['day']}, on a machine of {at['processors']} processors, {at['processor']},"
               f" {at['system']}: hyperfine ran each command {figures['warmup']} times to warm up, then {runs} times.")
    return textwrap.fill(opening, 76) + "\n\n" + "\n".join(lines) + f"\n\n{runs} runs each; ratios of the medians.\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zelpin")
    parser.add_argument("--floor")
    parser.add_argument("--runs", type=int, default=2000)
    parser.add_argument("--json", default="bench.json")
    parser.add_argument("--check", action="store_true", help="only check that each command does the job")
    parser.add_argument("--report-of", help="print the report of a run's JSON file")
    options = parser.parse_args()
    if options.report_of:
        with open(options.report_of) as figures:
            print(report(json.load(figures)), end="")
        return
    if not (options.zelpin and options.floor):
        parser.error("--zelpin and --floor are required")
    named = commands(os.path.abspath(options.zelpin), os.path.abspath(options.floor))
    json_path = os.path.abspath(options.json)
    for tool in ("hyperfine", "perf"):
        if not options.check and shutil.which(tool) is None:
            sys.exit(f"bench.py: {tool} is missing: tools/install-dependencies bench installs it")
    # The tag files go to tmpfs, where no disk's speed shows.
    with tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as folder:
        os.chdir(folder)
        check(named)
        if options.check:
            return
        figures = measure(named, options.runs)
    with open(json_path, "w") as out:
        json.dump(figures, out)
    print("\n" + report(figures), end="")
    print(f"\nEvery figure of this run is in {json_path}.")


if __name__ == "__main__":
    main()
