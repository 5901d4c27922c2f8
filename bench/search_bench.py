#!/usr/bin/env python3
"""Searching a large file: Mivo side by side with vim and nano in one run.

    bench/search_bench.py [--build-dir DIR | --mivo BIN --search-bench BIN] [--runs N]

Uses the benchmark file of 1,000,000 lines (about 60 MB; its first and last
lines are marker texts that stand nowhere else) and drive.py's
pseudo-terminal sessions, and measures:

  * in-process (mivo_search_bench, headless machine): find_text for the last
    line's text from the first line downwards, with and without ignore_case,
    and for the first line's text from the last line upwards;
  * each editor in an 80 x 25 pseudo-terminal: the same three searches, timed
    from the Enter that ends the search prompt to the screen showing the
    match (median of N runs).

vim runs as `vim -u NONE -N -i NONE -n` (`:set ic` for ignoring case), nano as
`nano -I` (Alt-C at the prompt switches case sensitivity on; nano ignores case
by default; Alt-B searches backwards). Missing tools are installed from Debian
as drive.py does for every script.
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import BIG_LINES, FIRST, LAST  # noqa: E402

MODES = ("down", "down, ignoring case", "up")


def time_searches(editor, path, cwd, runs):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(BIG_LINES), 120)
    s.settle(0.1)
    times = {mode: [] for mode in MODES}
    for _ in range(runs):
        for mode in MODES:
            up = mode == "up"
            text = FIRST if up else LAST
            editor.prepare_search(s, text, up=up, fold=mode == "down, ignoring case")
            t0 = time.perf_counter()
            s.send(b"\r")
            times[mode].append(s.wait(editor.found(text)) - t0)
            s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return {mode: statistics.median(v) for mode, v in times.items()}


def in_process(binary, path):
    return {b["name"].split("/")[1]: b["real_time"] for b in drive.benchmarks(binary, path)}


def main():
    args = drive.arguments(__doc__, "--search-bench").parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_search_bench", "--search-bench")

    work = tempfile.mkdtemp(prefix="mivo-search-bench-")
    try:
        big = os.path.join(work, "big.txt")
        drive.generate(big, BIG_LINES)
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = in_process(bench_bin, big)
        print("in-process find_text (headless machine), ms: down %.1f, down ignoring case %.1f, "
              "up %.1f, up ignoring case %.1f\n" % (inproc["down"], inproc["down_ignore_case"],
                                                   inproc["up"], inproc["up_ignore_case"]))

        editors = drive.editors(mivo_bin, args.only)
        table = {e.name: time_searches(e, big, work, args.runs) for e in editors}
        print("| search in a pty, Enter to the match on the screen (median of %d), ms | %s |"
              % (args.runs, " | ".join(e.name for e in editors)))
        print("|---" * (len(editors) + 1) + "|")
        for mode in MODES:
            print("| %s | %s |" % (mode, " | ".join("%.0f" % (1000 * table[e.name][mode])
                                                    for e in editors)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
