#!/usr/bin/env python3
"""Big files: Mivo side by side with vim and nano at 1, 4 and 16 million lines.

    bench/big_bench.py [--build-dir DIR | --mivo BIN] [--runs N] [--sizes 1,4,16]
                       [--fragment GB] [--dir DIR]

Generates the benchmark file (drive.py) at each size (61 MB, 243 MB and about 1 GB; in
--dir, default a scratch directory under /tmp, removed afterwards) and
measures in an 80 x 25 pseudo-terminal:

  * open to the first screen and quit, N runs (default 9) alternating between
    the editors: median, fastest and slowest wall time, and the user and
    system time of the median run (from the child's rusage);
  * peak RSS with the file less that with an empty file, per line, and the
    part of it beyond the file's own bytes;
  * saving at 4 and 16 million lines (Mivo Alt-F2, vim :w);
  * on the largest file, Mivo alone: Ctrl-End, Alt-G to the middle, PgDn and
    a character typed on the last line, each from the key to the screen
    showing it;
  * on the largest file: a search from the first line for the text of the
    last line, with and without ignoring case (nano Ctrl-W, M-C).

With --fragment GB a helper process first touches GB of memory in 4 KiB
pages and gives every other page back, holding the rest until the end: the
kernel's free memory is then in 4 KiB pieces, where a huge page can be had
only by compacting memory.
"""

import argparse
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
from drive import LAST, ROWS  # noqa: E402

PAGE = 4096


# ---------------------------------------------------------------- memory fragmenter

def fragment_main(gigabytes):
    size = int(gigabytes * (1 << 30))
    m = mmap.mmap(-1, size)
    for off in range(0, size, PAGE):
        m[off] = 1
    for off in range(0, size, 2 * PAGE):
        m.madvise(mmap.MADV_DONTNEED, off, PAGE)
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    sys.stdin.read()  # until the benchmark ends


def start_fragmenter(gigabytes):
    p = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--fragmenter", str(gigabytes)],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    if p.stdout.readline().strip() != "ready":
        sys.exit("the fragmenter did not start")
    return p


# ---------------------------------------------------------------- measurements

def open_and_quit(editor, path, lines, cwd):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines), 300)
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    ended = s.finish()
    user, system = s.usage
    return ended - s.started, user, system, rss


def empty_rss(editor, path, cwd):
    s = drive.start(editor, path, cwd)
    s.settle(0.3, 10)
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    s.finish()
    return rss


def timed(s, start):
    """Sends a key through start (which returns the screen's test) and times it."""
    t0 = time.perf_counter()
    test = start()
    return s.wait(test, 300) - t0


def save_time(editor, path, lines, cwd):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines), 300)
    s.settle(0.1)
    took = timed(s, lambda: editor.save(s))
    s.settle(0.05)
    s.send(editor.quit)
    s.finish()
    return took


def moves(editor, path, lines, cwd):
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines), 300)
    s.settle(0.1)
    out = {}
    out["end"] = timed(s, lambda: editor.to_last(s, lines))
    s.settle(0.05)
    middle = lines // 2
    editor.ask_line(s, middle)
    s.settle(0.05)
    out["goto"] = timed(s, lambda: editor.go_to(s, middle))
    s.settle(0.05)
    out["pgdn"] = timed(s, lambda: editor.page_down(s, middle + ROWS - 3))
    s.settle(0.05)
    s.wait(editor.to_last(s, lines), 60)
    s.send(drive.KEYS["end"])
    s.settle(0.05)
    out["type"] = timed(s, lambda: editor.type_at_end(s))
    s.settle(0.05)
    editor.abandon(s)
    s.finish()
    return out


def searches(editor, path, lines, cwd, runs, modes):
    """From the first line down to the last line's text, for each of modes
    (False: case-sensitive, True: ignoring case)."""
    s = drive.start(editor, path, cwd)
    s.wait(editor.loaded(lines), 600)
    s.settle(0.1)
    out = {}
    for fold in modes:
        times = []
        for _ in range(runs):
            editor.prepare_search(s, LAST, fold=fold, lines=lines)
            t0 = time.perf_counter()
            s.send(b"\r")
            times.append(s.wait(editor.found(LAST), 120) - t0)
            s.settle(0.05)
        out[fold] = statistics.median(times)
    s.send(editor.quit)
    s.finish()
    return out


def main():
    ap = drive.arguments(__doc__, runs=9, only=False)
    ap.add_argument("--sizes", default="1,4,16", help="millions of lines")
    ap.add_argument("--fragment", type=float, default=0, help="GB of memory to fragment first")
    ap.add_argument("--dir", help="where the files go and are kept for the next run "
                    "(default: a scratch directory in /tmp, removed afterwards)")
    ap.add_argument("--skip", default="", help="comma-separated: open,save,moves,search")
    ap.add_argument("--fragmenter", type=float, help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.fragmenter is not None:
        return fragment_main(args.fragmenter)

    mivo_bin, _ = drive.binaries(args)
    sizes = [int(n) for n in args.sizes.split(",")]
    skip = set(args.skip.split(","))

    work = args.dir or tempfile.mkdtemp(prefix="mivo-big-")
    needed = sum(sizes) * 61_000_000 * 2 + (1 << 30)
    if shutil.disk_usage(work).free < needed:
        if not args.dir:
            shutil.rmtree(work, ignore_errors=True)
        sys.exit("not enough disk space in %s: %d MB wanted" % (work, needed >> 20))
    fragmenter = None
    try:
        files = {}
        for n in sizes:
            files[n] = drive.benchmark_file(work, n)
        empty = os.path.join(work, "empty.txt")
        open(empty, "w").close()
        drive.print_header()
        if args.fragment:
            fragmenter = start_fragmenter(args.fragment)
            print("free memory fragmented: %.1f GB touched, every other 4 KiB page given back"
                  % args.fragment)
        print()

        mivo, vim, nano = drive.Mivo(mivo_bin), drive.Vim(), drive.Nano()
        base = {e.name: empty_rss(e, empty, work) for e in (mivo, vim)}
        if "open" not in skip:
            print("| open to the first screen and quit, %d runs | lines | wall median (fastest - "
                  "slowest), ms | slowest / fastest | of vim's median | user, ms | system, ms | peak RSS less empty, "
                  "bytes a line (beyond the text) |" % args.runs)
            print("|---|---|---|---|---|---|---|---|")
            for n in sizes:
                size = os.path.getsize(files[n])
                lines = n * 1_000_000
                runs = {e.name: [] for e in (mivo, vim)}
                for _ in range(args.runs):
                    for e in (mivo, vim):
                        runs[e.name].append(open_and_quit(e, files[n], lines, work))
                vim_median = sorted(runs["vim"])[len(runs["vim"]) // 2][0]
                for e in (mivo, vim):
                    r = sorted(runs[e.name])
                    mid = r[len(r) // 2]
                    per_line = (max(x[3] for x in r) - base[e.name]) * 1024 / lines
                    print("| %s | %dM | %.0f (%.0f - %.0f) | %.2f | %.2f | %.0f | %.0f | %.1f (%.1f) |" % (
                        e.name, n, 1000 * mid[0], 1000 * r[0][0], 1000 * r[-1][0], r[-1][0] / r[0][0],
                        mid[0] / vim_median, 1000 * mid[1], 1000 * mid[2], per_line,
                        per_line - size / lines))
                sys.stdout.flush()
            print()
        if "save" not in skip:
            print("| save, ms | lines | mivo | vim |")
            print("|---|---|---|---|")
            for n in [n for n in sizes if n >= 4] or sizes[-1:]:
                lines = n * 1_000_000
                t = [save_time(e, files[n], lines, work) for e in (mivo, vim)]
                print("| | %dM | %.0f | %.0f |" % (n, 1000 * t[0], 1000 * t[1]))
                sys.stdout.flush()
            print()
        n = sizes[-1]
        lines = n * 1_000_000
        if "moves" not in skip:
            m = moves(mivo, files[n], lines, work)
            print("| %dM lines, key to screen, ms | mivo |" % n)
            print("|---|---|")
            for label, key in (("Ctrl-End", "end"), ("Alt-G to the middle", "goto"),
                               ("PgDn there", "pgdn"), ("a character typed on the last line", "type")):
                print("| %s | %.0f |" % (label, 1000 * m[key]))
            print()
            sys.stdout.flush()
        if "search" not in skip:
            ms = searches(mivo, files[n], lines, work, 5, (False, True))
            ns = searches(nano, files[n], lines, work, 3, (False,))
            print("| search to the last of %dM lines, Enter to the match (median), ms | mivo | nano |" % n)
            print("|---|---|---|")
            print("| case-sensitive | %.0f | %.0f |" % (1000 * ms[False], 1000 * ns[False]))
            print("| ignoring case | %.0f | |" % (1000 * ms[True]))
    finally:
        if fragmenter:
            fragmenter.stdin.close()
            fragmenter.wait()
        if not args.dir:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
