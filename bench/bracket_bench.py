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
`vim -u NONE -N -i NONE -n`, nano as `nano -I`; missing tools are installed
from Debian as in run_bench.py.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402
from run_bench import BIG_LINES, ROWS  # noqa: E402
from search_bench import scrolling_session  # noqa: E402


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


def cursor_on_brace(text_rows):
    """The cursor stands on a text row that holds the closing brace alone."""
    def shown(s):
        row = s.screen.cursor.y
        return row < text_rows and s.rows()[row].strip() == "}"
    return shown


def cursor_on_opening(s):
    row = s.screen.cursor.y
    return s.rows()[row].strip() == "{"


class Mivo:
    name = "mivo"

    def __init__(self, binary):
        self.binary = binary

    def argv(self, path):
        return [self.binary, path]

    def loaded(self):
        return run_bench.any_row(r"/ ?%d" % BIG_LINES)  # the figure may touch "Col:"

    def to_start(self, s):
        s.send(b"\x1b[1;5H")  # Ctrl-Home
        s.wait(run_bench.any_row(r"Row: 1\b"))

    jump = b"\x1bb"  # Alt-B
    text_rows = ROWS - 2
    quit = b"\x1bx"


class Vim:
    name = "vim"

    def argv(self, path):
        return ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", path]

    def loaded(self):
        return run_bench.any_row(r"\b%dL\b" % BIG_LINES)

    def to_start(self, s):
        s.send(b"gg")
        s.wait(cursor_on_opening)

    jump = b"%"
    text_rows = ROWS - 1
    quit = b"\x1b:q!\r"


class Nano:
    name = "nano"

    def argv(self, path):
        return ["nano", "-I", path]

    def loaded(self):
        return run_bench.any_row(r"Read [\d,.]+ lines?")

    def to_start(self, s):
        s.send(b"\x1b\\")  # Alt-\: the first line
        s.wait(cursor_on_opening)

    jump = b"\x1b]"  # Alt-]
    text_rows = ROWS - 3
    quit = b"\x18"


def session(argv, cwd):
    """search_bench's session, also ignoring private forms of DECSTBM (CSI ? ... r,
    which restores private modes and is no scrolling region)."""
    s = scrolling_session(argv, cwd)
    screen_class = type(s.screen)
    set_margins = screen_class.set_margins

    def margins(self, *args, private=False, **kwargs):
        if not private:
            set_margins(self, *args, **kwargs)

    screen_class.set_margins = margins
    s.stream = type(s.stream)(s.screen)  # the stream binds the screen's methods when made
    return s


def time_jumps(editor, path, cwd, runs):
    s = session(editor.argv(path), cwd)
    s.wait(editor.loaded(), 120)
    s.settle(0.1)
    times = []
    for _ in range(runs):
        editor.to_start(s)
        s.settle(0.05)
        t0 = time.perf_counter()
        s.send(editor.jump)
        times.append(s.wait(cursor_on_brace(editor.text_rows)) - t0)
        s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return statistics.median(times)


def in_process(binary, path):
    return {b["name"].split("/")[1]: b["real_time"] for b in run_bench.benchmarks(binary, path)}


def main():
    args, mivo_bin, bench_bin = run_bench.side_by_side_setup(__doc__, "mivo_bracket_bench")

    work = tempfile.mkdtemp(prefix="mivo-bracket-bench-")
    try:
        big = os.path.join(work, "big.c")
        generate(big, BIG_LINES)
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = in_process(bench_bin, big)
        print("in-process match_bracket (headless machine), ms: forward %.1f, back %.1f\n"
              % (inproc["forward"], inproc["back"]))

        editors = [Mivo(mivo_bin), Vim(), Nano()]
        if args.only:
            editors = [e for e in editors if e.name in args.only.split(",")]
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
