#!/usr/bin/env python3
"""Searching a large file: Mivo side by side with vim and nano in one run.

    bench/search_bench.py [--build-dir DIR | --mivo BIN --search-bench BIN] [--runs N]

Uses run_bench.py's file of 1,000,000 lines (about 60 MB; its first and last
lines are marker texts that stand nowhere else) and its pseudo-terminal
sessions, and measures:

  * in-process (mivo_search_bench, headless machine): find_text for the last
    line's text from the first line downwards, with and without ignore_case,
    and for the first line's text from the last line upwards;
  * each editor in an 80 x 25 pseudo-terminal: the same three searches, timed
    from the Enter that ends the search prompt to the screen showing the
    match (median of N runs).

vim runs as `vim -u NONE -N -i NONE -n` (`:set ic` for ignoring case), nano as
`nano -I` (Alt-C at the prompt switches case sensitivity on; nano ignores case
by default; Alt-B searches backwards). Missing tools are installed from Debian
as in run_bench.py.
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402
from run_bench import BIG_LINES, FIRST, LAST, ROWS, Session  # noqa: E402

MODES = ("down", "down, ignoring case", "up")


def scrolling_session(argv, cwd):
    """A Session whose terminal follows Mivo's renderer where pyte does not:
    SU and SD (CSI S, CSI T) scroll the region; a bare CSI r (or CSI ; b r)
    resets the region or leaves its top at the first row (pyte reads the
    empty parameter as 0 and keeps the old region); below or above the
    region the cursor moves to the screen's edge, not the region's; and
    private SGR sequences (CSI ? ... m, sent by vim), on which pyte fails,
    are ignored."""
    import pyte

    class Screen(pyte.Screen):
        def set_margins(self, top=None, bottom=None, private=False, **kwargs):
            if private:  # xterm's restore of private modes, not a region
                return
            if not top and not bottom:
                self.margins = None
                return
            super().set_margins(top or 1, bottom, **kwargs)

        def select_graphic_rendition(self, *attrs, private=False):
            if not private:
                super().select_graphic_rendition(*attrs)

        def _region(self):
            return self.margins or pyte.screens.Margins(0, self.lines - 1)

        def cursor_down(self, count=None):
            top, bottom = self._region()
            end = bottom if top <= self.cursor.y <= bottom else self.lines - 1
            self.cursor.y = min(self.cursor.y + (count or 1), end)

        def cursor_up(self, count=None):
            top, bottom = self._region()
            end = top if top <= self.cursor.y <= bottom else 0
            self.cursor.y = max(self.cursor.y - (count or 1), end)

        def scroll_up(self, count=None, **_):
            top, bottom = self._region()
            for _ in range(count or 1):
                for y in range(top, bottom):
                    self.buffer[y] = self.buffer[y + 1]
                self.buffer.pop(bottom, None)
            self.dirty.update(range(self.lines))

        def scroll_down(self, count=None, **_):
            top, bottom = self._region()
            for _ in range(count or 1):
                for y in range(bottom, top, -1):
                    self.buffer[y] = self.buffer[y - 1]
                self.buffer.pop(top, None)
            self.dirty.update(range(self.lines))

    class Stream(pyte.ByteStream):
        csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")

    s = Session(argv, cwd)  # nothing is read from the terminal yet
    s.screen = Screen(run_bench.COLS, ROWS)
    s.stream = Stream(s.screen)
    return s


def cursor_on(text, text_rows):
    """The cursor stands on a text row (above the prompt rows) holding text."""
    def shown(s):
        row = s.screen.cursor.y
        return row < text_rows and text in s.rows()[row]
    return shown


class Mivo:
    name = "mivo"

    def __init__(self, binary):
        self.binary = binary

    def argv(self, path):
        return [self.binary, path]

    def loaded(self):
        return run_bench.any_row(r"/ ?%d(?!\d)" % BIG_LINES)

    def prepare(self, s, mode):
        """Cursor to the start point and the switches set, for this mode."""
        up = mode == "up"
        s.send(b"\x1b[1;5F" if up else b"\x1b[1;5H")  # Ctrl-End / Ctrl-Home
        s.wait(run_bench.any_row(r"Row: %d(?!\d)" % (BIG_LINES if up else 1)))
        self.set_flag(s, 2, "S" if mode == "down, ignoring case" else "s", b"\x13")  # Ctrl-S
        self.set_flag(s, 3, "U" if up else "D", b"\x04")  # Ctrl-D
        s.send(b"\x1bs")  # Alt-S
        s.wait(run_bench.any_row(r"Text to Search"))
        s.send(FIRST if up else LAST)  # over the text offered; Enter cuts the rest
        s.settle(0.05)

    @staticmethod
    def flags(s):
        """The four letters of the status row: I/O, A, S/s, U/D."""
        m = re.search(r"([IO])([A ])([Ss])([UD])\s+File", s.rows()[ROWS - 1])
        return m.groups() if m else ()

    def set_flag(self, s, which, letter, toggle):
        if self.flags(s)[which] != letter:
            s.send(toggle)
            s.wait(lambda t: self.flags(t)[which] == letter)

    def found(self, mode):
        on_match = cursor_on(FIRST if mode == "up" else LAST, ROWS - 2)
        return lambda s: on_match(s) and "Found" in s.rows()[ROWS - 2]

    quit = b"\x1bx"


class Vim:
    name = "vim"

    def argv(self, path):
        return ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", path]

    def loaded(self):
        return run_bench.any_row(r"\b%dL\b" % BIG_LINES)

    def prepare(self, s, mode):
        up = mode == "up"
        s.send(b":set %s\r" % (b"ic" if mode == "down, ignoring case" else b"noic"))
        s.send(b"G" if up else b"gg")
        s.wait(run_bench.any_row(re.escape(LAST if up else FIRST)))
        s.send(b"?" + FIRST.encode() if up else b"/" + LAST.encode())
        s.settle(0.05)

    def found(self, mode):
        return cursor_on(FIRST if mode == "up" else LAST, ROWS - 1)

    quit = b"\x1b:q!\r"


class Nano:
    name = "nano"

    def argv(self, path):
        return ["nano", "-I", path]

    def loaded(self):
        return run_bench.any_row(r"Read [\d,.]+ lines?")

    def prepare(self, s, mode):
        up = mode == "up"
        s.send(b"\x1b/" if up else b"\x1b\\")  # Alt-/ last line, Alt-\ first line
        s.wait(run_bench.any_row(re.escape(LAST if up else FIRST)))
        s.send(b"\x17")  # Ctrl-W
        s.wait(run_bench.any_row(r"^Search"))
        self.set_toggle(s, "[Case Sensitive]", mode != "down, ignoring case", b"\x1bc")  # Alt-C
        self.set_toggle(s, "[Backwards]", up, b"\x1bb")  # Alt-B
        s.send(FIRST if up else LAST)  # the last answer is only offered in brackets
        s.settle(0.05)

    @staticmethod
    def set_toggle(s, label, on, key):
        prompt = lambda t: t.rows()[ROWS - 3]  # noqa: E731
        if (label in prompt(s)) != on:
            s.send(key)
            s.wait(lambda t: (label in prompt(t)) == on)

    def found(self, mode):
        return cursor_on(FIRST if mode == "up" else LAST, ROWS - 3)

    quit = b"\x18"


def time_searches(editor, path, cwd, runs):
    s = scrolling_session(editor.argv(path), cwd)
    s.wait(editor.loaded(), 120)
    s.settle(0.1)
    times = {mode: [] for mode in MODES}
    for _ in range(runs):
        for mode in MODES:
            editor.prepare(s, mode)
            t0 = time.perf_counter()
            s.send(b"\r")
            times[mode].append(s.wait(editor.found(mode)) - t0)
            s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return {mode: statistics.median(v) for mode, v in times.items()}


def in_process(binary, path):
    return {b["name"].split("/")[1]: b["real_time"] for b in run_bench.benchmarks(binary, path)}


def main():
    args, mivo_bin, bench_bin = run_bench.side_by_side_setup(__doc__, "mivo_search_bench")

    work = tempfile.mkdtemp(prefix="mivo-search-bench-")
    try:
        big = os.path.join(work, "big.txt")
        run_bench.generate(big, BIG_LINES, FIRST, LAST)
        print("file: %d lines, %d bytes\n" % (BIG_LINES, os.path.getsize(big)))

        inproc = in_process(bench_bin, big)
        print("in-process find_text (headless machine), ms: down %.1f, down ignoring case %.1f, "
              "up %.1f, up ignoring case %.1f\n" % (inproc["down"], inproc["down_ignore_case"],
                                                   inproc["up"], inproc["up_ignore_case"]))

        editors = [Mivo(mivo_bin), Vim(), Nano()]
        if args.only:
            editors = [e for e in editors if e.name in args.only.split(",")]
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
