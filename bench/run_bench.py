#!/usr/bin/env python3
"""Mivo's performance figures, side by side with vim and nano in one run.

    bench/run_bench.py [--build-dir DIR | --mivo BIN --mivo-bench BIN] [--runs N]

Generates a file of 1,000,000 lines (0 to 120 characters, some tabs, about
60 MB) and a 1000-line file, then measures:

  * in-process (mivo_bench, Google Benchmark, headless machine): loading,
    saving, and what the memory budget counts per line;
  * each editor in an 80 x 25 pseudo-terminal: from the command line to the
    first screen and out again; saving; going to the last line and back; peak
    RSS with the big file less that with an empty file, per line; and the
    bytes sent to the terminal per key for typing 200 characters, 100 Down
    presses and 20 PgDn presses in the 1000-line file.

vim runs as `vim -u NONE -N -i NONE -n`, nano as `nano -I`; both are installed
from Debian when missing (as root). The screen is read with pyte (Debian
python3-pyte, installed the same way). drive.py starts and drives the editors.
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import BIG_LINES, SMALL_LINES, LAST  # noqa: E402


# ---------------------------------------------------------------- measurements

def open_and_quit(editor, path, lines, cwd):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines))
    first_screen = time.perf_counter() - s.started
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    ended = s.finish()
    return ended - s.started, first_screen, rss


def empty_rss(editor, path, cwd):
    s = drive.start(editor, path, cwd)
    s.settle(0.3, 10)
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    s.finish()
    return rss


def save_and_jump(editor, path, lines, cwd):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines))
    s.settle(0.05)
    t0 = time.perf_counter()
    saved = s.wait(editor.save(s))
    s.settle(0.05)
    t1 = time.perf_counter()
    at_last = s.wait(editor.to_last(s, lines))
    t2 = time.perf_counter()
    at_first = s.wait(editor.to_first(s))
    s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return saved - t0, at_last - t1, at_first - t2


def bytes_per_key(editor, path, cwd):
    """Bytes the program writes per key, each key sent once the screen is quiet."""
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(SMALL_LINES))
    s.settle(0.2)
    results = {}

    def measure(label, keys, per):
        before = s.received
        for k in keys:
            s.send(k)
            s.settle()
        results[label] = (s.received - before) / per

    drive.play_key_script(editor, s, measure)
    return results


def run_mivo_bench(binary, path):
    return {b["name"].split("/")[0]: b for b in drive.benchmarks(binary, path)}


def main():
    args = drive.arguments(__doc__, "--mivo-bench").parse_args()
    mivo_bin, bench_bin = drive.binaries(args, "mivo_bench", "--mivo-bench")

    work = tempfile.mkdtemp(prefix="mivo-bench-")
    try:
        big, small, empty = (os.path.join(work, n) for n in ("big.txt", "small.txt", "empty.txt"))
        drive.generate(big, BIG_LINES)
        drive.generate(small, SMALL_LINES, "", LAST, seed=2)  # typing starts on the empty first line
        open(empty, "w").close()
        size = os.path.getsize(big)
        print("file: %d lines, %d bytes (%.1f bytes a line with its newline)\n"
              % (BIG_LINES, size, size / BIG_LINES))

        inproc = run_mivo_bench(bench_bin, big)
        load = inproc["BM_LoadFile"]
        print("in-process (headless machine, Google Benchmark):")
        print("  load %.1f ms, save %.1f ms (with fsync), free %.1f ms"
              % (load["real_time"], inproc["BM_SaveFile"]["real_time"], inproc["BM_FreeBuffer"]["real_time"]))
        print("  budget per line %.1f bytes (%.1f beyond the text); line storage from the heap %.1f "
              "(%.1f beyond the text)\n" % (load["budget_per_line"], load["budget_overhead"],
                                            load["heap_per_line"], load["heap_overhead"]))

        editors = drive.editors(mivo_bin, args.only)
        table = {}
        for e in editors:
            table[e.name] = {"quit": [], "first": []}
        for _ in range(args.runs):  # interleaved, so that a noisy moment hits all alike
            for e in editors:
                total, first, rss = open_and_quit(e, big, BIG_LINES, work)
                table[e.name]["quit"].append(total)
                table[e.name]["first"].append(first)
                table[e.name]["rss"] = rss
        for e in editors:
            row = table[e.name]
            row["rss_empty"] = empty_rss(e, empty, work)
            row["save"], row["last"], row["back"] = save_and_jump(e, big, BIG_LINES, work)
            row["keys"] = bytes_per_key(e, small, work)

        print("| | " + " | ".join(e.name for e in editors) + " |")
        print("|---" * (len(editors) + 1) + "|")

        def line(label, fmt, get):
            print("| %s | %s |" % (label, " | ".join(fmt % get(table[e.name]) for e in editors)))

        line("open to first screen and quit (median of %d), ms" % args.runs, "%.0f",
             lambda r: 1000 * statistics.median(r["quit"]))
        line("of which to the first screen, ms", "%.0f", lambda r: 1000 * statistics.median(r["first"]))
        line("save, ms", "%.0f", lambda r: 1000 * r["save"])
        line("to the last line, ms", "%.0f", lambda r: 1000 * r["last"])
        line("back to the first line, ms", "%.0f", lambda r: 1000 * r["back"])
        line("peak RSS less empty file, bytes a line", "%.1f",
             lambda r: (r["rss"] - r["rss_empty"]) * 1024 / BIG_LINES)
        line("of which beyond the text, bytes a line", "%.1f",
             lambda r: ((r["rss"] - r["rss_empty"]) * 1024 - size) / BIG_LINES)
        line("bytes to the terminal per typed character", "%.1f", lambda r: r["keys"]["typing"])
        line("bytes per Down", "%.1f", lambda r: r["keys"]["down"])
        line("bytes per PgDn", "%.1f", lambda r: r["keys"]["pgdn"])
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
