#!/usr/bin/env python3
"""A 10 MB bracketed paste: Mivo beside what tmux takes to deliver it to a raw reader, in one run.

    bench/paste_bench.py [--build-dir DIR | --mivo BIN --paste-bench BIN] [--runs N]
                         [--megabytes 10] [--cpus LIST]

Makes 10 MB of source-like text (lines of 0 to 100 characters, a third of
them indented by tabs or blanks, as mivo_paste_bench pastes) and, in one tmux
server (80 x 25 windows, TERM=tmux-256color, tmux installed from Debian when
missing), pastes it with `tmux paste-buffer -p` (bracketed, line feeds sent as
carriage returns as tmux does):

  * into paste_reader (bench/paste_reader.c, built here with cc), which asks
    for bracketed paste and reads until it has seen the end bracket: from the
    paste command to the pane showing "pasted N bytes";
  * into Mivo on a new file (colouring off, UTF-8): from the paste command to
    the status row counting every pasted line;

N runs alternating between the two (the pane read with `tmux capture-pane`
every 10 ms, the same for both), medians, and Mivo's over the reader's.
mivo_paste_bench gives the in-process figure for 1 MB.
"""

import os
import random
import re
import shlex
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402

POLL = 0.01


def make_paste(path, megabytes, seed=7):
    """Lines of 0 to 100 characters, a third indented: the number of lines."""
    rnd = random.Random(seed)
    letters = "abcdefghijklmnopqrstuvwxyz     "
    lines, size, limit = [], 0, int(megabytes * 1_000_000)
    while size < limit:
        kind = rnd.randrange(3)
        indent = "\t" * rnd.randint(1, 3) if kind == 0 else " " * 4 * rnd.randint(1, 3) if kind == 1 else ""
        line = indent + "".join(rnd.choice(letters) for _ in range(rnd.randrange(101)))
        lines.append(line)
        size += len(line) + 1
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    return len(lines)


class Tmux:
    """A tmux server of its own (socket in the scratch directory, no
    configuration) whose windows are 80 x 25 and stay after their program ends."""

    def __init__(self, work, env):
        self.base = ["tmux", "-S", os.path.join(work, "tmux.sock"), "-f", "/dev/null"]
        self.env = env
        self.run("new-session", "-d", "-s", "bench", "-x", str(drive.COLS),
                 "-y", str(drive.ROWS), "sleep 1000000")
        self.run("set", "-g", "remain-on-exit", "on")
        self.run("set", "-g", "default-terminal", "tmux-256color")

    def run(self, *args):
        return subprocess.run(self.base + list(args), env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def window(self, argv):
        """A new window running argv: its pane."""
        return self.run("new-window", "-d", "-P", "-F", "#{pane_id}", "-t", "bench",
                        " ".join(shlex.quote(a) for a in argv)).strip()

    def wait(self, pane, pattern, timeout=300.0):
        """Reads the pane until a row matches pattern: the time it did."""
        rx = re.compile(pattern, re.M)
        end = time.perf_counter() + timeout
        while True:
            shown = self.run("capture-pane", "-p", "-t", pane)
            if rx.search(shown):
                return time.perf_counter()
            if time.perf_counter() > end:
                raise TimeoutError("pane:\n" + shown)
            time.sleep(POLL)

    def wait_ended(self, pane, timeout=60.0):
        """Waits for the pane's program to end (the pane stays, dead)."""
        end = time.perf_counter() + timeout
        while self.run("display", "-p", "-t", pane, "#{pane_dead}").strip() != "1":
            if time.perf_counter() > end:
                raise TimeoutError("pane:\n" + self.run("capture-pane", "-p", "-t", pane))
            time.sleep(POLL)

    def paste(self, pane, pattern):
        """Pastes the buffer into pane, bracketed: the seconds until a row matches pattern."""
        t0 = time.perf_counter()
        self.run("paste-buffer", "-p", "-b", "bench", "-t", pane)
        return self.wait(pane, pattern) - t0

    def close(self):
        subprocess.run(self.base + ["kill-server"], env=self.env, capture_output=True)


def reader_run(tmux, reader):
    pane = tmux.window([reader])
    tmux.wait(pane, r"^ready")
    took = tmux.paste(pane, r"pasted \d+ bytes")
    tmux.wait_ended(pane)
    tmux.run("kill-window", "-t", pane)
    return took


def mivo_run(tmux, mivo_bin, path, lines):
    pane = tmux.window([mivo_bin, path])
    tmux.wait(pane, r"Row: 1 ")
    took = tmux.paste(pane, r"/ ?%d(?!\d)" % (lines + 1))
    tmux.run("send-keys", "-t", pane, "M-x", "y")  # leaves abandoning the paste
    tmux.wait_ended(pane)  # rather than a hang-up, which writes the work to a recovery file
    tmux.run("kill-window", "-t", pane)
    return took


def main():
    ap = drive.arguments(__doc__, "--paste-bench", only=False)
    ap.add_argument("--megabytes", type=float, default=10)
    args = ap.parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_paste_bench", "--paste-bench",
                                         more_tools=[("tmux", "tmux")])
    with drive.scratch(None, "mivo-paste-bench-") as work:
        text = os.path.join(work, "paste.txt")
        lines = make_paste(text, args.megabytes)
        reader = drive.compile_c("paste_reader", work)
        drive.print_header()
        print("paste: %d bytes, %d lines\n" % (os.path.getsize(text), lines))
        inproc = drive.benchmarks(bench_bin, text)[0]
        print("in-process (mivo_paste_bench, headless machine): 1 MB in %.0f ms\n" % inproc["real_time"])

        env = drive.environment(work, dict(drive.MIVO_PLAIN, TMUX=None))
        tmux = Tmux(work, env)
        try:
            tmux.run("load-buffer", "-b", "bench", text)
            took = {"reader": [], "mivo": []}
            for i in range(args.runs):
                took["reader"].append(reader_run(tmux, reader))
                took["mivo"].append(mivo_run(tmux, mivo_bin, os.path.join(work, "new%d.txt" % i), lines))
        finally:
            tmux.close()
        m = {k: statistics.median(v) for k, v in took.items()}
        print("| %.0f MB bracketed paste, tmux paste-buffer -p to the pane showing it done "
              "(median of %d), ms | mivo | paste_reader | mivo / paste_reader |" % (args.megabytes, args.runs))
        print("|---|---|---|---|")
        print("| | %.0f | %.0f | %.1f |" % (1000 * m["mivo"], 1000 * m["reader"], m["mivo"] / m["reader"]))
        print("\nMivo: %.1f MB/s" % (os.path.getsize(text) / 1e6 / m["mivo"]))


if __name__ == "__main__":
    main()
