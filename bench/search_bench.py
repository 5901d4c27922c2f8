#!/usr/bin/env python3
"""Searching a large file: Mivo side by side with vim and nano in one run.

    bench/search_bench.py [--build-dir DIR | --mivo BIN --search-bench BIN] [--runs N]
                          [--sizes 1,16] [--only mivo,vim,nano] [--dir DIR] [--cpus LIST]

Uses the benchmark file of drive.py at each size in millions of lines (1M:
about 60 MB, 16M: about 1 GB; its first and last lines are marker texts that
stand nowhere else; in --dir, kept for the next run, or in a scratch
directory under /tmp, removed afterwards) and drive.py's pseudo-terminal
sessions, and measures:

  * in-process (mivo_search_bench, headless machine): find_text for the last
    line's text from the first line downwards, with and without ignore_case,
    and for the first line's text from the last line upwards;
  * each editor in an 80 x 25 pseudo-terminal: the same three searches, timed
    from the Enter that ends the search prompt to the screen showing the
    match (median of N runs), and Mivo's time over nano's. vim runs at 1M
    lines only (a search of 16M lines takes it some ten seconds) unless
    --only names it.

vim runs as `vim -u NONE -N -i NONE -n` (`:set ic` for ignoring case), nano as
`nano -I` (Alt-C at the prompt switches case sensitivity on; nano ignores case
by default; Alt-B searches backwards). Missing tools are installed from Debian
as drive.py does for every script.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import BIG_LINES, FIRST, LAST  # noqa: E402

MODES = ("down", "down, ignoring case", "up")


def time_searches(editor, path, lines, cwd, runs):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines), 600)
    s.settle(0.1)
    times = {mode: [] for mode in MODES}
    for _ in range(runs):
        for mode in MODES:
            up = mode == "up"
            text = FIRST if up else LAST
            editor.prepare_search(s, text, up=up, fold=mode == "down, ignoring case", lines=lines)
            t0 = time.perf_counter()
            s.send(b"\r")
            times[mode].append(s.wait(editor.found(text), 300) - t0)
            s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return {mode: statistics.median(v) for mode, v in times.items()}


def in_process(binary, path):
    return {b["name"].split("/")[1]: b["real_time"] for b in drive.benchmarks(binary, path)}


def main():
    ap = drive.arguments(__doc__, "--search-bench")
    ap.add_argument("--sizes", default="1,16", help="millions of lines")
    ap.add_argument("--dir", help="where the files go and are kept for the next run")
    args = ap.parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_search_bench", "--search-bench")

    with drive.scratch(args.dir, "mivo-search-bench-") as work:
        drive.print_header()
        for n in [int(n) for n in args.sizes.split(",")]:
            path = drive.benchmark_file(work, n)
            lines = n * 1_000_000
            print("file: %d lines, %d bytes\n" % (lines, os.path.getsize(path)))
            if lines == BIG_LINES:
                inproc = in_process(bench_bin, path)
                print("in-process find_text (headless machine), ms: down %.1f, down ignoring case %.1f, "
                      "up %.1f, up ignoring case %.1f\n" % (inproc["down"], inproc["down_ignore_case"],
                                                           inproc["up"], inproc["up_ignore_case"]))
            editors = drive.editors(mivo_bin, args.only or (None if lines == BIG_LINES else "mivo,nano"))
            table = {e.name: time_searches(e, path, lines, work, args.runs) for e in editors}
            ratio = "mivo" in table and "nano" in table
            print("| search %dM lines in a pty, Enter to the match on the screen (median of %d), ms | %s |%s"
                  % (n, args.runs, " | ".join(e.name for e in editors), " mivo / nano |" if ratio else ""))
            print("|---" * (len(editors) + 1 + ratio) + "|")
            for mode in MODES:
                print("| %s | %s |%s" % (mode, " | ".join("%.0f" % (1000 * table[e.name][mode]) for e in editors),
                                        " %.2f |" % (table["mivo"][mode] / table["nano"][mode]) if ratio else ""))
            print(flush=True)


if __name__ == "__main__":
    main()
