#!/usr/bin/env python3
"""Loading and the store's memory: Mivo beside vim and beside a bare parallel read, in one run.

    bench/load_bench.py [--build-dir DIR | --mivo BIN] [--runs N] [--sizes 1,4,16]
                        [--memory-sizes 1,4] [--dir DIR] [--cpus LIST]

Uses the benchmark file of drive.py (lines of 0 to 120 characters of words,
61 bytes a line) at each size in millions of lines (in --dir, kept for the
next run, or in a scratch directory under /tmp, removed afterwards), and an
empty file, in drive.py's 80 x 25 pseudo-terminal:

  * bytes a line beyond the text, Mivo beside vim (`vim -u NONE -N -i NONE
    -n`) at --memory-sizes: the peak RSS (VmHWM) of opening the file, at the
    first screen before the quit, less that of the same for the empty file,
    less the file's size, over the lines (median of N);
  * loading at --sizes: open to the first screen and quit, less the same for
    the empty file, beside parallel_read (bench/parallel_read.c, built here
    with cc), which reads the file on as many threads as Mivo reads with, cut
    as Mivo cuts it, into fresh memory and counts its lines, timed the same
    way from its start to its end, less its time for the empty file; N runs
    alternating between the two, medians, and Mivo's over the floor's; and
    the CPU time of each (user and system, from its rusage), which moves
    less with the machine's other load than the wall time does.

Mivo runs with colouring off (MIVO_SYNTAX=off), in UTF-8.
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402


class ParallelRead:
    """The floor: bench/parallel_read.c in the same pseudo-terminal."""
    name = "parallel_read"
    env = None
    empty_lines = 0
    quit = None  # it ends by itself

    def __init__(self, binary):
        self.binary = binary

    def argv(self, path):
        return [self.binary, path]

    def loaded(self, lines):
        return drive.any_row(r"^%d lines" % lines)


def open_and_quit(program, path, lines, cwd):
    """From the start to the first screen, quit, to the end: (seconds, peak
    RSS in KiB before the quit (ru_maxrss would count the Python that forked
    it), user and system seconds)."""
    s = drive.start(program, path, cwd)
    s.wait(program.loaded(lines), 600)
    rss = s.peak_rss_kib()
    if program.quit:
        s.send(program.quit)
    ended = s.finish(600)
    return ended - s.started, rss, sum(s.usage)


def medians(programs, path, lines, empty, cwd, runs):
    """Each program's median (seconds, peak RSS) on path and on the empty
    file, the runs alternating between the programs."""
    seen = {p.name: {"file": [], "empty": []} for p in programs}
    for _ in range(runs):
        for p in programs:
            seen[p.name]["empty"].append(open_and_quit(p, empty, p.empty_lines, cwd))
            seen[p.name]["file"].append(open_and_quit(p, path, lines, cwd))
    return {name: {which: tuple(statistics.median(x[i] for x in v) for i in range(3))
                   for which, v in kinds.items()} for name, kinds in seen.items()}


def memory_table(mivo, vim, files, empty, work, runs):
    print("| bytes a line beyond the text: peak RSS less the empty file's, less the file, "
          "over the lines (median of %d) | lines | file, bytes a line | mivo | vim | mivo / vim |" % runs)
    print("|---|---|---|---|---|---|")
    for n, path in files.items():
        lines = n * 1_000_000
        size = os.path.getsize(path)
        m = medians((mivo, vim), path, lines, empty, work, runs)
        beyond = {name: ((r["file"][1] - r["empty"][1]) * 1024 - size) / lines for name, r in m.items()}
        print("| open and quit | %dM | %.1f | %.1f | %.1f | %.2f |" % (
            n, size / lines, beyond["mivo"], beyond["vim"], beyond["mivo"] / beyond["vim"]), flush=True)
    print()


def load_table(mivo, floor, files, empty, work, runs):
    print("| open to the first screen and quit, less the same for an empty file (median of %d), ms "
          "| lines | MB | mivo | parallel_read | mivo / parallel_read | mivo, empty file | "
          "parallel_read, empty file | CPU (user + system): mivo | parallel_read |" % runs)
    print("|---|---|---|---|---|---|---|---|---|---|")
    for n, path in files.items():
        lines = n * 1_000_000
        m = medians((mivo, floor), path, lines, empty, work, runs)
        net = {name: r["file"][0] - r["empty"][0] for name, r in m.items()}
        cpu = {name: r["file"][2] - r["empty"][2] for name, r in m.items()}
        print("| | %dM | %.0f | %.0f | %.0f | %.2f | %.0f | %.0f | %.0f | %.0f |" % (
            n, os.path.getsize(path) / 1e6, 1000 * net["mivo"], 1000 * net["parallel_read"],
            net["mivo"] / net["parallel_read"], 1000 * m["mivo"]["empty"][0],
            1000 * m["parallel_read"]["empty"][0], 1000 * cpu["mivo"], 1000 * cpu["parallel_read"]),
            flush=True)
    print()


def main():
    ap = drive.arguments(__doc__, runs=9, only=False)
    ap.add_argument("--sizes", default="1,4,16", help="millions of lines for loading")
    ap.add_argument("--memory-sizes", default="1,4", help="millions of lines for memory")
    ap.add_argument("--dir", help="where the files go and are kept for the next run")
    args = ap.parse_args()
    mivo_bin, _ = drive.binaries(args)
    sizes = [int(n) for n in args.sizes.split(",") if n]
    memory_sizes = [int(n) for n in args.memory_sizes.split(",") if n]

    with drive.scratch(args.dir, "mivo-load-bench-") as work:
        files = {n: drive.benchmark_file(work, n) for n in sorted(set(sizes + memory_sizes))}
        empty = os.path.join(work, "empty.txt")
        open(empty, "w").close()
        floor = ParallelRead(drive.compile_c("parallel_read", work))
        mivo = drive.Mivo(mivo_bin)
        drive.print_header()
        if memory_sizes:
            memory_table(mivo, drive.Vim(), {n: files[n] for n in memory_sizes}, empty, work, args.runs)
        if sizes:
            load_table(mivo, floor, {n: files[n] for n in sizes}, empty, work, args.runs)


if __name__ == "__main__":
    main()
