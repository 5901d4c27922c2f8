#!/usr/bin/env python3
"""Bracket matching across a large file: Mivo side by side with vim and nano.

    bench/bracket_bench.py [--build-dir DIR | --mivo BIN --bracket-bench BIN] [--runs N]

Generates a file of 1,000,000 lines (words as in run_bench.py; every eighth
line ends in a balanced call with a block; about 60 MB) whose first line is
"{" and last line "}", the only unmatched pair, and measures:

  * in-process (mivo_bracket_bench, headless machine): Alt-B from the first
    line to the last and back;
  * each editor in an 80 x 25 pseudo-terminal: the jump from the first line's
    brace to its partner, timed from the key (Mivo Alt-B, vim %, nano Alt-])
    to the cursor standing on the last line (median of N runs).

The lines hold no quotes and no comments, which the three editors treat
differently; all three find the same partner. vim runs as
`vim -u NONE -N -i NONE -n`, nano as `nano -I`; drive.py starts them, and
installs missing tools from Debian.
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
from drive import BIG_LINES, cursor_on_line  # noqa: E402


def generate(path, line_count, seed=1):
    rnd = random.Random(seed)
    words = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz    ") for _ in range(1 << 20))
    out = ["{"]
    for i in range(line_count - 2):
        length = rnd.randrange(101)
        start = rnd.randrange(len(words) - 101)
        text = words[start:start + length]
        if length and rnd.random() < 0.25:
            text = "\t" + text[1:]
        if i % 8 == 0:
            text += " f(a[i], b) { c(); }"
        out.append(text)
    out.append("}")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def time_jumps(editor, path, cwd, runs):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(BIG_LINES), 120)
    s.settle(0.1)
    times = []
    for _ in range(runs):
        s.wait(editor.to_first(s, "{"))
        s.settle(0.05)
        t0 = time.perf_counter()
        s.send(editor.bracket_jump)
        times.append(s.wait(cursor_on_line("}", editor.text_rows)) - t0)
        s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return statistics.median(times)


def in_process(binary, path):
    return {b["name"].split("/")[1]: b["real_time"] for b in drive.benchmarks(binary, path)}


def main():
    args = drive.arguments(__doc__, "--bracket-bench").parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_bracket_bench", "--bracket-bench")

    work = tempfile.mkdtemp(prefix="mivo-bracket-bench-")
    try:
        big = os.path.join(work, "big.c")
        generate(big, BIG_LINES)
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = in_process(bench_bin, big)
        print("in-process match_bracket (headless machine), ms: forward %.1f, back %.1f\n"
              % (inproc["forward"], inproc["back"]))

        editors = drive.editors(mivo_bin, args.only)
        table = {e.name: time_jumps(e, big, work, args.runs) for e in editors}
        print("| bracket match in a pty, key to the partner on the screen (median of %d), ms | %s |"
              % (args.runs, " | ".join(e.name for e in editors)))
        print("|---" * (len(editors) + 1) + "|")
        print("| first line to last | %s |" % " | ".join("%.0f" % (1000 * table[e.name])
                                                        for e in editors))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
