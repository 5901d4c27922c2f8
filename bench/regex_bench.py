#!/usr/bin/env python3
"""The regular-expression matcher alone beside grep -E -c, at 1 and 16 million lines.

    bench/regex_bench.py [--build-dir DIR | --regex-bench BIN] [--runs N]
                         [--sizes 1,16] [--dir DIR]

Generates the benchmark file (drive.py) at each size (61 MB and about 1 GB;
in --dir, kept there for the next run, default a scratch directory under
/tmp, removed afterwards) and, for each pattern below, counts the lines that
hold a match:

  * mivo_regex_bench: the file read into memory and cut into lines first,
    then the matcher on each line as a search goes through a buffer (UTF-8
    text, and bytes as in code page 437); fastest and median of N runs;
  * `grep -E -c PATTERN FILE` (-i for the case-folding row), the whole
    process, the file in the page cache: in LC_ALL=C.UTF-8 beside UTF-8
    text, in LC_ALL=C beside code page 437; median of N runs.

The last column is the matcher's median over grep's.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import LAST  # noqa: E402

# (pattern, ignore case): the same meaning in grep -E and in PCRE2.
PATTERNS = [
    (LAST, False),
    (LAST.upper(), True),
    ("^last.*file$", False),
    ("qu[a-z]*k", False),
    ("(ab|cd)e+f", False),
    ("[0-9]+", False),
    ("\\bzz\\w*", False),
]


def grep_ms(pattern, fold, path, locale, runs):
    argv = ["grep", "-E", "-c"] + (["-i"] if fold else []) + [pattern, path]
    env = dict(os.environ, LC_ALL=locale)
    times, count = [], None
    for _ in range(runs):
        t0 = time.perf_counter()
        out = subprocess.run(argv, env=env, capture_output=True, text=True).stdout
        times.append((time.perf_counter() - t0) * 1000)
        count = int(out.strip() or 0)
    return count, statistics.median(times)


def matcher_ms(binary, pattern, fold, path, cp437, runs):
    argv = [binary, "--runs", str(runs)] + (["--ignore-case"] if fold else []) + \
           (["--cp437"] if cp437 else []) + [path, pattern]
    fields = subprocess.run(argv, check=True, capture_output=True, text=True).stdout.split("\t")
    return int(fields[1].split()[0]), float(fields[2]), float(fields[3])


def build(build_dir):
    subprocess.run(["cmake", "-S", drive.SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DMIVO_BENCH=ON", "-DMIVO_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j8", "--target", "mivo_regex_bench"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bench", "mivo_regex_bench")


def main():
    ap = drive.arguments(__doc__, "--regex-bench", runs=5, only=False)
    ap.add_argument("--sizes", default="1,16", help="millions of lines")
    ap.add_argument("--dir", help="where the files go and are kept for the next run")
    args = ap.parse_args()
    binary = args.regex_bench or build(args.build_dir)
    sizes = [int(n) for n in args.sizes.split(",")]

    work = args.dir or tempfile.mkdtemp(prefix="mivo-regex-bench-")
    try:
        print("| lines | pattern | text | lines matched | matcher, fastest / median, ms | "
              "grep -E -c, median, ms | matcher / grep |")
        print("|---|---|---|---|---|---|---|")
        for n in sizes:
            path = os.path.join(work, "f%dM.txt" % n)
            if not (args.dir and os.path.exists(path)):
                drive.generate(path, n * 1_000_000)
            for pattern, fold in PATTERNS:
                shown = "`%s`%s" % (pattern, " (ignoring case)" if fold else "")
                for cp437, locale in ((False, "C.UTF-8"), (True, "C")):
                    count, fastest, median = matcher_ms(binary, pattern, fold, path, cp437, args.runs)
                    grep_count, grep = grep_ms(pattern, fold, path, locale, args.runs)
                    if grep_count != count:
                        sys.exit("%s: the matcher counts %d lines, grep %d" % (pattern, count, grep_count))
                    print("| %dM | %s | %s | %d | %.0f / %.0f | %.0f | %.2f |"
                          % (n, shown.replace("|", "\\|"), "code page 437" if cp437 else "UTF-8", count,
                             fastest, median, grep, median / grep))
    finally:
        if not args.dir:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
