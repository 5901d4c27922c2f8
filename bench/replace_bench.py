#!/usr/bin/env python3
"""Replacing a word on every line of a large file: Mivo in UTF-8 and in code page 437 beside vim in one run.

    bench/replace_bench.py [--build-dir DIR | --mivo BIN --replace-bench BIN] [--runs N]
                           [--only mivo,vim] [--cpus LIST]

Generates a file of 1,000,000 lines of random words (0 to 100 characters, a
quarter starting with a tab, about 57 MB) in which every line holds the word
"strm" once, and measures:

  * in-process (mivo_replace_bench, headless machine): Ctrl-R replacing
    "strm" by "my_strm" through the command loop, and Ctrl-Z of it;
  * each editor in drive.py's 80 x 25 pseudo-terminal: the same replacement
    (Mivo Ctrl-R, vim `:%s/strm/my_strm/g`), timed from the Enter that ends
    the last answer to the count of replacements on the screen, then undone
    (Mivo Ctrl-Z, vim `u`) before the next run (median of N runs); Mivo in
    UTF-8 and in code page 437 (MIVO_CHARSET) on the same file, and the
    one's time over the other's.

vim runs as `vim -u NONE -N -i NONE -n`. Missing tools are installed from
Debian as drive.py does for every script.
"""

import os
import random
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import BIG_LINES  # noqa: E402

WORD, NEW_WORD = "strm", "my_strm"


def generate(path, line_count, seed=1):
    """Random words without an s, so that the word stands once on each line."""
    rnd = random.Random(seed)
    words = "".join(rnd.choice("abcdefghijklmnopqrxyz    ") for _ in range(1 << 20))
    out = []
    for _ in range(line_count):
        length = rnd.randrange(101)
        start = rnd.randrange(len(words) - 101)
        text = words[start:start + length]
        if length and rnd.random() < 0.25:
            text = "\t" + text[1:]
        at = rnd.randrange(length) if length else 0
        out.append(text[:at] + " %s " % WORD + text[at:])
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def time_replacements(editor, path, cwd, runs):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(BIG_LINES), 120)
    s.settle(0.1)
    times = []
    for _ in range(runs):
        editor.prepare_replace(s, WORD, NEW_WORD)
        t0 = time.perf_counter()
        s.send(b"\r")
        times.append(s.wait(editor.replaced(BIG_LINES), 300) - t0)
        s.settle(0.05)
        editor.undo(s)
        s.settle(0.2)
    editor.abandon(s)
    s.finish()
    return statistics.median(times)


def main():
    args = drive.arguments(__doc__, "--replace-bench").parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_replace_bench", "--replace-bench")
    work = tempfile.mkdtemp(prefix="mivo-replace-bench-")
    try:
        big = os.path.join(work, "words.txt")
        generate(big, BIG_LINES)
        drive.print_header()
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = {b["name"].split("/")[0]: b for b in drive.benchmarks(bench_bin, big)}
        print("in-process (headless machine): Ctrl-R %.0f ms, Ctrl-Z of it %.0f ms, "
              "history %.1f bytes a line\n"
              % (inproc["BM_ReplaceAll"]["real_time"], inproc["BM_UndoReplaceAll"]["real_time"],
                 inproc["BM_ReplaceAll"]["history_bytes_per_line"]))

        only = (args.only or "mivo,vim").split(",")
        editors = [e for e in (drive.Mivo(mivo_bin, {"MIVO_CHARSET": "UTF-8"}, "mivo UTF-8"),
                               drive.Mivo(mivo_bin, {"MIVO_CHARSET": "CP437"}, "mivo CP437"),
                               drive.Vim()) if e.name.split()[0] in only]
        table = {}
        for e in editors:
            table[e.name] = time_replacements(e, big, work, args.runs)
            print("%s: %.0f ms" % (e.name, 1000 * table[e.name]), flush=True)
        print("| replace a word on each of %d lines, Enter to the count on the screen "
              "(median of %d), ms | %s |" % (BIG_LINES, args.runs,
                                            " | ".join(e.name for e in editors)))
        print("|---" * (len(editors) + 1) + "|")
        print("| %s | %s |" % ("Ctrl-R / :%s///g", " | ".join("%.0f" % (1000 * table[e.name])
                                                             for e in editors)))
        if "mivo UTF-8" in table and "mivo CP437" in table:
            print("\nMivo in UTF-8 over Mivo in code page 437: %.2f"
                  % (table["mivo UTF-8"] / table["mivo CP437"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
