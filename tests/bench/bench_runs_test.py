#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The benchmark times what its report says, by strace of every program that
a short run of bench.py starts (3 timed runs):
  - hyperfine starts each command itself, with no shell between them (-N):
    the only shell started is the shell's one-liner, as it is written; a
    shell in between would be timed with each command;
  - hyperfine runs each command as many times as the run's JSON says, the
    warm-up runs that docs/benchmark.md reports and the timed ones, beside
    bench.py's own check and perf's count of its faults: a warm-up of 10
    where the report says 100 fails.

  bench_runs_test.py --bench=BENCH.PY --zelpin=PATH --floor=PATH
"""
import argparse
import ast
import json
import os
import re
import subprocess
import sys
import tempfile

# bench.py's own runs of each command, beside hyperfine's: its check, and
# perf stat's count of its faults.
OWN_RUNS = 2
TIMED_RUNS = 3
SHELLS = {"sh", "dash", "bash"}


def started(log):
    """The argv of each program that an execve started, from strace's log."""
    argvs = []
    for line in open(log):
        found = re.match(r"\d+ +execve\(\"[^\"]*\", (\[.*\]), (?:0x[0-9a-f]+ )?/\* \d+ vars \*/\) = 0$", line)
        if found:
            argvs.append(ast.literal_eval(found[1]))
    return argvs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", required=True)
    parser.add_argument("--zelpin", required=True)
    parser.add_argument("--floor", required=True)
    options = parser.parse_args()
    zelpin, floor = os.path.abspath(options.zelpin), os.path.abspath(options.floor)
    commands = {"zelpin": [zelpin, "A.TXT", "7", "T"], "the job's limit": [floor, "A.TXT", "7", "T"],
                "the shell's one-liner": ["sh", "-c", 'printf "%s %s:\\r\\n" A.TXT 7 > T']}
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        log, figures = os.path.join(folder, "strace.log"), os.path.join(folder, "bench.json")
        status = subprocess.run(["strace", "-f", "-qq", "-s", "4096", "-e", "trace=execve", "-e", "signal=none",
                                 "-o", log, sys.executable, options.bench, f"--zelpin={zelpin}", f"--floor={floor}",
                                 f"--runs={TIMED_RUNS}", f"--json={figures}"], stdout=subprocess.DEVNULL).returncode
        argvs = started(log)
        if status != 0:
            failures.append(f"bench.py exited with status {status}")
        warmup = json.load(open(figures)).get("warmup") if os.path.exists(figures) else None
    shells = {repr(argv) for argv in argvs
              if os.path.basename(argv[0]) in SHELLS and argv != commands["the shell's one-liner"]}
    for argv in sorted(shells):
        failures.append(f"a shell ran {argv}: hyperfine starts the commands through a shell")
    for name, argv in commands.items():
        count = sum(1 for made in argvs if made == argv)
        if not isinstance(warmup, int) or count != OWN_RUNS + warmup + TIMED_RUNS:
            failures.append(f"{name} ran {count} times, not {OWN_RUNS} + {warmup} warm-up runs, as the run's"
                            f" JSON says, + {TIMED_RUNS} timed ones")
    if failures:
        sys.exit("bench_runs_test.py: the benchmark does not time what it reports:\n  " + "\n  ".join(failures))
    print(f"hyperfine starts each command itself, {warmup} times to warm up and {TIMED_RUNS} times timed")


if __name__ == "__main__":
    main()
