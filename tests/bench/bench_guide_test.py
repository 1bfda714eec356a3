#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""docs/benchmark.md's figures are bench.py's: the guide holds, as it is,
the report that bench.py --report-of prints of the run that it keeps,
docs/benchmark.json, its machine, warm-up and runs included. A figure typed
by hand, or a run's JSON changed without its report, fails.

  bench_guide_test.py BENCH.PY GUIDE RUN.JSON
"""
import difflib
import subprocess
import sys


def main():
    bench, guide, run = sys.argv[1:4]
    report = subprocess.run([sys.executable, bench, f"--report-of={run}"], check=True, capture_output=True,
                            text=True).stdout
    text = open(guide, encoding="utf-8").read()
    if report not in text:
        start = text.find("\nOne run, ")
        shown = text[start + 1:start + 1 + len(report)] if start >= 0 else ""
        sys.exit(f"bench_guide_test.py: {guide} does not hold the report of {run} as bench.py prints it:\n"
                 + "".join(difflib.unified_diff(shown.splitlines(True), report.splitlines(True), "the guide's",
                                                "bench.py's")))
    print(f"{guide} holds the report of {run}, {report.count(chr(10))} lines, as bench.py prints it")


if __name__ == "__main__":
    main()
