#!/usr/bin/env python3
"""Replacing a word on every line of a large file: Mivo beside vim in one run.

    bench/replace_bench.py [--build-dir DIR | --mivo BIN --replace-bench BIN] [--runs N]

Generates a file of 1,000,000 lines of random words (0 to 100 characters, a
quarter starting with a tab, about 56 MB) in which every line holds the word
"strm" once, and measures:

  * in-process (mivo_replace_bench, headless machine): Ctrl-R replacing
    "strm" by "my_strm" through the command loop, and Ctrl-Z of it;
  * each editor in an 80 x 25 pseudo-terminal: the same replacement (Mivo
    Ctrl-R, vim `:%s/strm/my_strm/g`), timed from the Enter that ends the
    last answer to the count of replacements on the screen, then undone (Mivo
    Ctrl-Z, vim `u`) before the next run (median of N runs).

vim runs as `vim -u NONE -N -i NONE -n`. Missing tools are installed from
Debian as in run_bench.py.
"""

import os
import random
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402
from run_bench import BIG_LINES, ROWS, Session  # noqa: E402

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


def message_row(pattern):
    rx = re.compile(pattern)
    return lambda s: rx.search(s.rows()[ROWS - 2]) is not None


class Mivo:
    name = "mivo"

    def __init__(self, binary):
        self.binary = binary

    def argv(self, path):
        return [self.binary, path]

    def loaded(self):
        return run_bench.any_row(r"/ ?%d(?!\d)" % BIG_LINES)

    def prepare(self, s):
        s.send(b"\x12")  # Ctrl-R
        s.wait(message_row(r"Text to Search"))
        s.send(WORD + "\r")  # over the text offered; Enter cuts the rest
        s.wait(message_row(r"Replace With"))
        s.send(NEW_WORD)
        s.settle(0.05)

    def done(self):
        return message_row(r" %d Replacements Made" % BIG_LINES)

    def undo(self, s):
        s.send(b"\x1a")  # Ctrl-Z
        s.wait(message_row(r"Press F1 for Help"))

    quit = b"\x1bxy"  # Alt-X, and Y to the question about the undone edits


class Vim:
    name = "vim"

    def argv(self, path):
        return ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", path]

    def loaded(self):
        return run_bench.any_row(r"\b%dL\b" % BIG_LINES)

    def prepare(self, s):
        s.send(":%%s/%s/%s/g" % (WORD, NEW_WORD))
        s.settle(0.05)

    def done(self):
        return run_bench.any_row(r"%d substitutions on %d lines" % (BIG_LINES, BIG_LINES))

    def undo(self, s):
        s.send(b"u")
        s.wait(run_bench.any_row(r"\d+ changes?; before"))

    quit = b"\x1b:q!\r"


def time_replacements(editor, path, cwd, runs):
    s = Session(editor.argv(path), cwd)
    s.wait(editor.loaded(), 120)
    s.settle(0.1)
    times = []
    for _ in range(runs):
        editor.prepare(s)
        t0 = time.perf_counter()
        s.send(b"\r")
        times.append(s.wait(editor.done(), 300) - t0)
        s.settle(0.05)
        editor.undo(s)
        s.settle(0.2)
    s.send(editor.quit)
    s.finish()
    return statistics.median(times)


def main():
    args, mivo_bin, bench_bin = run_bench.side_by_side_setup(__doc__, "mivo_replace_bench")
    work = tempfile.mkdtemp(prefix="mivo-replace-bench-")
    try:
        big = os.path.join(work, "words.txt")
        generate(big, BIG_LINES)
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = {b["name"].split("/")[0]: b for b in run_bench.benchmarks(bench_bin, big)}
        print("in-process (headless machine): Ctrl-R %.0f ms, Ctrl-Z of it %.0f ms, "
              "history %.1f bytes a line\n"
              % (inproc["BM_ReplaceAll"]["real_time"], inproc["BM_UndoReplaceAll"]["real_time"],
                 inproc["BM_ReplaceAll"]["history_bytes_per_line"]))

        editors = [Mivo(mivo_bin), Vim()]
        if args.only:
            editors = [e for e in editors if e.name in args.only.split(",")]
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
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
