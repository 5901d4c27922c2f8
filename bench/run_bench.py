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
python3-pyte, installed the same way).
"""

import argparse
import os
import random
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BIG_LINES = 1_000_000
SMALL_LINES = 1000
FIRST = "first line of the benchmark file"
LAST = "last line of the benchmark file"
ROWS, COLS = 25, 80


# ---------------------------------------------------------------- set-up

def ensure_tools():
    missing = [pkg for pkg, exe in (("vim", "vim"), ("nano", "nano")) if not shutil.which(exe)]
    try:
        import pyte  # noqa: F401
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")  # Debian's, when python3 is another
        try:
            import pyte  # noqa: F401,F811
        except ImportError:
            missing.append("python3-pyte")
    if missing:
        if os.geteuid() != 0:
            sys.exit("missing: %s (install them, or run as root)" % " ".join(missing))
        subprocess.run(["apt-get", "update", "-qq"], check=False)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, check=True)
        if "python3-pyte" in missing and "/usr/lib/python3/dist-packages" not in sys.path:
            sys.path.append("/usr/lib/python3/dist-packages")


def build(build_dir, source_dir, bench="mivo_bench"):
    """Builds mivo (and the in-process benchmark `bench`, unless None) in a
    Release build; returns their paths (the benchmark's None without one)."""
    subprocess.run(["cmake", "-S", source_dir, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DMIVO_BENCH=ON", "-DMIVO_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    targets = ["mivo"] + ([bench] if bench else [])
    subprocess.run(["cmake", "--build", build_dir, "-j8", "--target"] + targets,
                   check=True, stdout=subprocess.DEVNULL)
    return (os.path.join(build_dir, "mivo"),
            os.path.join(build_dir, "bench", bench) if bench else None)


def side_by_side_setup(doc, bench):
    """The command line of a script that times Mivo beside vim and nano on
    one large file, with the in-process benchmark `bench`: the parsed
    arguments, and the paths of mivo and of that benchmark (built when not
    given)."""
    here = os.path.dirname(os.path.abspath(__file__))
    option = bench.replace("mivo_", "").replace("_", "-")
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--build-dir", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--mivo")
    ap.add_argument("--" + option)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", help="comma-separated editors (mivo,vim,nano)")
    args = ap.parse_args()
    ensure_tools()
    mivo_bin, bench_bin = args.mivo, getattr(args, option.replace("-", "_"))
    if not (mivo_bin and bench_bin):
        mivo_bin, bench_bin = build(args.build_dir, os.path.dirname(here), bench)
    return args, mivo_bin, bench_bin


def benchmarks(binary, path):
    """The Google Benchmark results of an in-process benchmark run on `path`."""
    import json
    env = dict(os.environ, MIVO_BENCH_FILE=path)
    out = subprocess.run([binary, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def generate(path, line_count, first, last, seed=1):
    """Lines of 0 to 120 characters of words, a quarter starting with a tab."""
    rnd = random.Random(seed)
    words = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz    ") for _ in range(1 << 20))
    out = [first]
    for _ in range(line_count - 2):
        length = rnd.randrange(121)
        start = rnd.randrange(len(words) - 121)
        text = words[start:start + length]
        if length and rnd.random() < 0.25:
            text = "\t" + text[1:]
        out.append(text)
    out.append(last)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# ---------------------------------------------------------------- the pty

def tolerant_screen(pyte):
    """pyte's screen, ignoring private SGR forms (xterm's CSI > 4 ; 2 m from vim) and
    private CSI r (xterm's restore of private modes)."""
    class Screen(pyte.Screen):
        def select_graphic_rendition(self, *attrs, private=False, **_):
            if not private:
                super().select_graphic_rendition(*attrs)

        def set_margins(self, *args, private=False, **kwargs):
            if not private:
                super().set_margins(*args, **kwargs)
    return Screen


class Session:
    """One editor in a pseudo-terminal, its screen kept by a terminal emulator."""

    def __init__(self, argv, cwd):
        import pyte
        master, slave = os.openpty()
        import fcntl
        import struct
        import termios
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", HOME=cwd)
        env.pop("MIVO_MEMORY", None)
        self.started = time.perf_counter()
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
                                     start_new_session=True, close_fds=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        self.screen = tolerant_screen(pyte)(COLS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.received = 0
        self.app_cursor = False
        self.tail = b""

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            return False
        if not data:
            return False
        self.received += len(data)
        # Cursor keys are sent in the form the program asked for (DECCKM).
        seen = self.tail + data
        on, off = seen.rfind(b"\x1b[?1h"), seen.rfind(b"\x1b[?1l")
        if on != off:
            self.app_cursor = on > off
        self.tail = seen[-8:]
        self.stream.feed(data)
        return True

    def rows(self):
        return self.screen.display

    def wait(self, predicate, timeout=60.0):
        end = time.perf_counter() + timeout
        while not predicate(self):
            if time.perf_counter() > end:
                raise TimeoutError("screen:\n" + "\n".join(self.rows()))
            self.pump(0.05)
        return time.perf_counter()

    def settle(self, idle=0.04, timeout=5.0):
        end = time.perf_counter() + timeout
        while time.perf_counter() < end and self.pump(idle):
            pass

    def send(self, data):
        if isinstance(data, str):
            data = data.encode()
        os.write(self.fd, data)

    def key(self, name):
        csi = {"down": b"B", "up": b"A"}
        if name in csi:
            return (b"\x1bO" if self.app_cursor else b"\x1b[") + csi[name]
        return {"pgdn": b"\x1b[6~", "ctrl_end": b"\x1b[1;5F", "ctrl_home": b"\x1b[1;5H",
                "alt_f2": b"\x1b[1;3Q"}[name]

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self, timeout=30.0):
        end = time.perf_counter() + timeout
        while self.proc.poll() is None and time.perf_counter() < end:
            self.pump(0.02)
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            raise TimeoutError("did not exit:\n" + "\n".join(self.rows()))
        ended = time.perf_counter()
        os.close(self.fd)
        return ended


def any_row(pattern):
    rx = re.compile(pattern)
    return lambda s: any(rx.search(r) for r in s.rows())


def top_rows(text, count=3):
    return lambda s: any(text in r for r in s.rows()[:count])


# ---------------------------------------------------------------- the editors

class Editor:
    name = ""

    def argv(self, path):
        raise NotImplementedError

    def loaded(self, lines):
        raise NotImplementedError


class Mivo(Editor):
    name = "mivo"

    def __init__(self, binary):
        self.binary = binary

    def argv(self, path):
        return [self.binary, path]

    def loaded(self, lines):
        return any_row(r"/ ?%d(?!\d)" % lines)

    quit = b"\x1bx"
    top = b"\x1b[1;5H"
    abandon = b"\x1bx"  # the buffer was changed: message 11 asks, y below

    def save(self, s):
        s.send(s.key("alt_f2"))
        return any_row(r"File Saved - OK")

    def to_last(self, s, lines):
        s.send(s.key("ctrl_end"))
        return any_row(r"Row: %d(?!\d)" % lines)

    def to_first(self, s):
        s.send(s.key("ctrl_home"))
        return any_row(r"Row: 1 ")

    def start_typing(self, s):
        pass

    def stop_typing(self, s):
        pass


class Vim(Editor):
    name = "vim"

    def argv(self, path):
        return ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", path]

    def loaded(self, lines):
        return any_row(r"\b%dL\b" % lines)

    quit = b":q!\r"
    top = b"\x1bgg"
    abandon = b"\x1b:q!\r"

    def save(self, s):
        s.send(b":w\r")
        return any_row(r"written")

    def to_last(self, s, lines):
        s.send(b"G")
        return any_row(re.escape(LAST))

    def to_first(self, s):
        s.send(b"gg")
        return top_rows(FIRST, 1)

    def start_typing(self, s):
        s.send(b"i")

    def stop_typing(self, s):
        s.send(b"\x1b")


class Nano(Editor):
    name = "nano"

    def argv(self, path):
        return ["nano", "-I", path]

    def loaded(self, lines):
        return any_row(r"Read [\d,.]+ lines?")

    quit = b"\x18"
    top = b"\x1b\\"
    abandon = b"\x18"  # "Save modified buffer?", n below

    def save(self, s):
        s.send(b"\x0f")
        s.wait(any_row(r"File Name to Write"))
        s.send(b"\r")
        return any_row(r"Wrote [\d,.]+ lines")

    def to_last(self, s, lines):
        s.send(b"\x1b/")
        return any_row(re.escape(LAST))

    def to_first(self, s):
        s.send(b"\x1b\\")
        return top_rows(FIRST, 3)

    def start_typing(self, s):
        pass

    def stop_typing(self, s):
        pass


# ---------------------------------------------------------------- measurements

def open_and_quit(editor, path, lines, cwd):
    s = Session(editor.argv(path), cwd)
    s.wait(editor.loaded(lines))
    first_screen = time.perf_counter() - s.started
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    ended = s.finish()
    return ended - s.started, first_screen, rss


def empty_rss(editor, path, cwd):
    s = Session(editor.argv(path), cwd)
    s.settle(0.3, 10)
    rss = s.peak_rss_kib()
    s.send(editor.quit)
    s.finish()
    return rss


def save_and_jump(editor, path, lines, cwd):
    s = Session(editor.argv(path), cwd)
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


def typing_keys():
    """The typing script: 200 characters in four lines of 50, Enter between."""
    letters = "the quick brown fox jumps over the lazy dog "
    typed = []
    for i in range(200):
        typed.append(letters[i % len(letters)].encode())
        if i % 50 == 49 and i != 199:
            typed.append(b"\r")
    return typed


def bytes_per_key(editor, path, cwd):
    """Bytes the program writes per key, each key sent once the screen is quiet."""
    s = Session(editor.argv(path), cwd)
    s.wait(editor.loaded(SMALL_LINES))
    s.settle(0.2)
    results = {}

    def measure(label, keys, per):
        before = s.received
        for k in keys:
            s.send(k)
            s.settle()
        results[label] = (s.received - before) / per

    editor.start_typing(s)
    s.settle(0.2)
    measure("typing", typing_keys(), 200)
    editor.stop_typing(s)
    s.settle(0.2)
    s.send(editor.top)  # back to the first line, not measured
    s.settle(0.2)
    measure("down", [s.key("down")] * 100, 100)
    measure("pgdn", [s.key("pgdn")] * 20, 20)
    s.send(editor.abandon)
    s.settle(0.2)
    if not isinstance(editor, Vim):
        s.send(b"y" if isinstance(editor, Mivo) else b"n")
    s.finish()
    return results


def run_mivo_bench(binary, path):
    return {b["name"].split("/")[0]: b for b in benchmarks(binary, path)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build-dir", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--mivo")
    ap.add_argument("--mivo-bench")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--only", help="comma-separated editors (mivo,vim,nano)")
    args = ap.parse_args()

    ensure_tools()
    mivo_bin, bench_bin = args.mivo, args.mivo_bench
    if not (mivo_bin and bench_bin):
        mivo_bin, bench_bin = build(args.build_dir, os.path.dirname(here))

    work = tempfile.mkdtemp(prefix="mivo-bench-")
    try:
        big, small, empty = (os.path.join(work, n) for n in ("big.txt", "small.txt", "empty.txt"))
        generate(big, BIG_LINES, FIRST, LAST)
        generate(small, SMALL_LINES, "", LAST, seed=2)  # typing starts on the empty first line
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

        editors = [Mivo(mivo_bin), Vim(), Nano()]
        if args.only:
            editors = [e for e in editors if e.name in args.only.split(",")]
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
