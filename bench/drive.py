"""Mivo, vim and nano in a pseudo-terminal, for the benchmark scripts.

The one module the scripts import. It starts every editor the same way
(terminal.py: an 80 x 25 pseudo-terminal, TERM=xterm-256color, a UTF-8
locale, HOME in the scratch directory), sends it keys and reads its screen:

    s = drive.start(editor, path, work)
    s.wait(editor.loaded(lines))          # polls the screen; returns when
    s.send(s.key("pgdn"))                 # the predicate holds
    s.wait(drive.any_row(r"Row: 24"))
    s.send(editor.quit); s.finish()

Each editor (Mivo, Vim, Nano) knows its command line and its keys for what
the benchmarks do: saving, going to either end, typing, searching, replacing
every match (Mivo and vim), the bracket jump, quitting. Also here: the tools
the scripts need (vim, nano and pyte, installed from Debian when missing), the
Release build with the in-process benchmarks, their results, and the
benchmark file.
"""

import argparse
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from terminal import (COLS, KEYS, ROWS, SGR_COLOURS, Session, any_row, cursor_on, environment,  # noqa: E402,F401
                      cursor_on_line)

BIG_LINES = 1_000_000
SMALL_LINES = 1000
FIRST = "first line of the benchmark file"
LAST = "last line of the benchmark file"
# Colouring and .editorconfig files off, as vim -u NONE and nano -I read neither.
MIVO_PLAIN = {"MIVO_SYNTAX": "off", "MIVO_EDITORCONFIG": "off"}
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEBIAN_PYTHON = "/usr/lib/python3/dist-packages"  # pyte from Debian, when python3 is another


# ---------------------------------------------------------------- set-up

def ensure_tools(more=()):
    """vim, nano and pyte, and the (path or program, Debian package) pairs
    of `more`, installed from Debian when missing (as root)."""
    missing = [exe for exe in ("vim", "nano") if not shutil.which(exe)]
    missing += [package for need, package in more
                if not (os.path.exists(need) if os.sep in need else shutil.which(need))]
    try:
        import pyte  # noqa: F401
    except ImportError:
        sys.path.append(DEBIAN_PYTHON)
        try:
            import pyte  # noqa: F401,F811
        except ImportError:
            missing.append("python3-pyte")
    if missing:
        if os.geteuid() != 0:
            sys.exit("missing: %s (install them, or run as root)" % " ".join(missing))
        subprocess.run(["apt-get", "update", "-qq"], check=False)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, check=True)


def compile_c(name, out_dir):
    """bench/NAME.c built with cc into out_dir: the program's path."""
    out = os.path.join(out_dir, name)
    subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-pthread", "-o", out,
                    os.path.join(SOURCE_DIR, "bench", name + ".c")], check=True)
    return out


def build(build_dir, bench=None):
    """Builds mivo (and the in-process benchmark `bench`, unless None) in a
    Release build; returns their paths (the benchmark's None without one)."""
    subprocess.run(["cmake", "-S", SOURCE_DIR, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DMIVO_BENCH=ON", "-DMIVO_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    targets = ["mivo"] + ([bench] if bench else [])
    subprocess.run(["cmake", "--build", build_dir, "-j8", "--target"] + targets,
                   check=True, stdout=subprocess.DEVNULL)
    return (os.path.join(build_dir, "mivo"),
            os.path.join(build_dir, "bench", bench) if bench else None)


def arguments(doc, bench_option=None, runs=5, only=True):
    """The options every script shares: --build-dir and --mivo, the
    in-process benchmark's path (bench_option), --runs, --only and --cpus."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--build-dir", default=os.path.join(SOURCE_DIR, "build-bench"))
    ap.add_argument("--mivo")
    if bench_option:
        ap.add_argument(bench_option)
    if runs is not None:
        ap.add_argument("--runs", type=int, default=runs)
    if only:
        ap.add_argument("--only", help="comma-separated editors (mivo,vim,nano)")
    ap.add_argument("--cpus", help="run everything on these cores (as taskset -c takes them: 0-7,9)")
    return ap


def binaries(args, bench=None, bench_option=None, more_tools=()):
    """The tools checked (more_tools as ensure_tools takes them), the
    script and its children put on the cores of --cpus, and the paths of
    mivo and of the in-process benchmark `bench` (given as --mivo and
    bench_option, else built)."""
    ensure_tools(more_tools)
    if getattr(args, "cpus", None):
        os.sched_setaffinity(0, cpu_list(args.cpus))
    mivo_bin = args.mivo
    bench_bin = getattr(args, bench_option.lstrip("-").replace("-", "_")) if bench_option else None
    if not mivo_bin or (bench and not bench_bin):
        mivo_bin, bench_bin = build(args.build_dir, bench)
    return os.path.abspath(mivo_bin), bench_bin and os.path.abspath(bench_bin)


def cpu_list(text):
    cpus = set()
    for item in text.split(","):
        first, _, last = item.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def machine():
    """The processor, its cores (and those this run is on), memory, kernel
    and transparent huge pages, in one line."""
    model = "?"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        total = int(f.readline().split()[1]) // 1024
    thp = []
    for knob in ("enabled", "defrag"):
        try:
            with open("/sys/kernel/mm/transparent_hugepage/" + knob) as f:
                thp.append(re.search(r"\[(\w+)\]", f.read()).group(1))
        except (OSError, AttributeError):
            thp.append("?")
    cores = os.cpu_count()
    used = len(os.sched_getaffinity(0))
    return "%s, %d cores%s, %d MiB, Linux %s, transparent huge pages %s/%s, load average %.1f" % (
        model, cores, "" if used == cores else " (this run on %d of them)" % used, total,
        os.uname().release, thp[0], thp[1], os.getloadavg()[0])


def print_header():
    """The machine and the command that gives these figures again."""
    script = os.path.relpath(os.path.abspath(sys.argv[0]), SOURCE_DIR)
    print("machine: " + machine())
    print("command: " + " ".join(shlex.quote(a) for a in [script] + sys.argv[1:]))
    print(flush=True)


class scratch:
    """The directory the generated files go in: `kept` (made when missing,
    left for the next run) or a new one under /tmp, removed afterwards."""

    def __init__(self, kept, prefix):
        self.kept = kept
        self.path = kept or tempfile.mkdtemp(prefix=prefix)
        os.makedirs(self.path, exist_ok=True)

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        if not self.kept:
            shutil.rmtree(self.path, ignore_errors=True)


def benchmark_file(work, millions):
    """The benchmark file (generate) of `millions` million lines in work,
    made when it is not there yet."""
    path = os.path.join(work, "f%dM.txt" % millions)
    if not os.path.exists(path):
        generate(path + ".part", millions * 1_000_000)
        os.replace(path + ".part", path)
    return path


def start(editor, path, cwd):
    """The editor on path in a new Session, with its variables."""
    return Session(editor.argv(path), cwd, editor.env)


def editors(mivo_bin, only=None):
    """Mivo, vim and nano, or those that --only names."""
    chosen = [Mivo(mivo_bin), Vim(), Nano()]
    return [e for e in chosen if e.name in only.split(",")] if only else chosen


def benchmarks(binary, path):
    """The Google Benchmark results of an in-process benchmark run on `path`."""
    import json
    env = dict(os.environ, MIVO_BENCH_FILE=path)
    out = subprocess.run([binary, "--benchmark_format=json"], env=env, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def generate(path, line_count, first=FIRST, last=LAST, seed=1):
    """The benchmark file: lines of 0 to 120 characters of words, a quarter
    starting with a tab, between a first and a last line of their own."""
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


# ---------------------------------------------------------------- the editors

class Mivo:
    name = "mivo"
    empty_lines = 1  # what the status row counts for an empty file
    text_rows = ROWS - 2  # the message and status rows below
    quit = b"\x1bx"
    top = KEYS["ctrl_home"]
    bracket_jump = b"\x1bb"  # Alt-B

    def __init__(self, binary, env=None, name=None):
        """env: variables it runs with beside MIVO_PLAIN's; name: its label
        where two of them stand side by side (in two character sets)."""
        self.binary = binary
        self.env = dict(MIVO_PLAIN, **(env or {}))
        self.name = name or self.name

    def argv(self, path):
        return [self.binary, path]

    def loaded(self, lines):
        return any_row(r"/ ?%d(?!\d)" % lines)

    def abandon(self, s):
        """Leaves without saving: Alt-X, and Y when the buffer was changed."""
        s.send(self.quit)
        s.settle(0.2)
        if s.running():
            s.send(b"y")

    def save(self, s):
        s.send(KEYS["alt_f2"])
        return any_row(r"File Saved - OK")

    def to_last(self, s, lines, last=LAST):
        s.send(KEYS["ctrl_end"])
        return any_row(r"Row: %d(?!\d)" % lines)

    def to_first(self, s, first=FIRST):
        s.send(KEYS["ctrl_home"])
        return any_row(r"Row: 1 ")

    def start_typing(self, s):
        pass

    def stop_typing(self, s):
        pass

    def ask_line(self, s, line):
        """Alt-G with the number typed; the Enter is the caller's."""
        s.send(b"\x1bg")
        s.wait(any_row(r"Go To Line"))
        s.send(b"%d" % line)

    def go_to(self, s, line):
        s.send(b"\r")
        return any_row(r"Row: %d(?!\d)" % line)

    def page_down(self, s, line):
        s.send(KEYS["pgdn"])
        return any_row(r"Row: %d(?!\d)" % line)

    def type_at_end(self, s, last=LAST):
        s.send(b"x")
        return any_row(re.escape(last) + "x")

    @staticmethod
    def flags(s):
        """The four letters of the status row: I/O, A, S/s, D/U."""
        m = re.search(r"([IO])([A ])([Ss])([UD])\s+File", s.rows()[ROWS - 1])
        return m.groups() if m else ()

    def set_flag(self, s, which, letter, toggle):
        if self.flags(s)[which] != letter:
            s.send(toggle)
            s.wait(lambda t: self.flags(t)[which] == letter)

    def prepare_search(self, s, text, up=False, fold=False, lines=BIG_LINES):
        """From the buffer's first line (its last when up), Alt-S with the
        text typed and the switches set; the Enter is the caller's."""
        s.send(KEYS["ctrl_end"] if up else KEYS["ctrl_home"])
        s.wait(any_row(r"Row: %d(?!\d)" % (lines if up else 1)))
        self.set_flag(s, 2, "S" if fold else "s", b"\x13")  # Ctrl-S
        self.set_flag(s, 3, "U" if up else "D", b"\x04")  # Ctrl-D
        s.send(b"\x1bs")
        s.wait(any_row(r"Text to Search"))
        s.send(text)  # over the text offered; Enter cuts the rest
        s.settle(0.05)

    def found(self, text):
        on_match = cursor_on(text, self.text_rows)
        return lambda s: on_match(s) and "Found" in s.rows()[ROWS - 2]

    def prepare_replace(self, s, old, new):
        """Ctrl-R with both answers typed; the Enter of the second is the caller's."""
        s.send(b"\x12")
        s.wait(any_row(r"Text to Search"))
        s.send(old + "\r")  # over the text offered; Enter cuts the rest
        s.wait(any_row(r"Replace With"))
        s.send(new)
        s.settle(0.05)

    def replaced(self, count):
        return any_row(r" %d Replacements Made" % count)

    def undo(self, s):
        s.send(b"\x1a")  # Ctrl-Z
        s.wait(any_row(r"Press F1 for Help"))


class Vim:
    name = "vim"
    env = None
    empty_lines = 0
    text_rows = ROWS - 1  # the command line below
    quit = b":q!\r"
    top = b"\x1bgg"
    bracket_jump = b"%"

    def argv(self, path):
        return ["vim", "-u", "NONE", "-N", "-i", "NONE", "-n", path]

    def loaded(self, lines):
        return any_row(r"\b%dL\b" % lines)

    def abandon(self, s):
        s.send(b"\x1b:q!\r")

    def save(self, s):
        s.send(b":w\r")
        return any_row(r"written")

    def to_last(self, s, lines, last=LAST):
        s.send(b"G")
        return any_row(re.escape(last))

    def to_first(self, s, first=FIRST):
        s.send(b"gg")
        return cursor_on_line(first, self.text_rows)

    def start_typing(self, s):
        s.send(b"i")

    def stop_typing(self, s):
        s.send(b"\x1b")

    def prepare_search(self, s, text, up=False, fold=False, lines=BIG_LINES):
        s.send(b":set %s\r" % (b"ic" if fold else b"noic"))
        s.send(b"G" if up else b"gg")
        s.wait(any_row(re.escape(LAST if up else FIRST)))
        s.send((b"?" if up else b"/") + text.encode())
        s.settle(0.05)

    def found(self, text):
        return cursor_on(text, self.text_rows)

    def prepare_replace(self, s, old, new):
        s.send(":%%s/%s/%s/g" % (old, new))
        s.settle(0.05)

    def replaced(self, count):
        return any_row(r"%d substitutions on %d lines" % (count, count))

    def undo(self, s):
        s.send(b"u")
        s.wait(any_row(r"\d+ changes?; before"))


class Nano:
    name = "nano"
    env = None
    text_rows = ROWS - 3  # the status (or prompt) row and the two help rows below
    quit = b"\x18"
    top = b"\x1b\\"
    bracket_jump = b"\x1b]"  # Alt-]

    def argv(self, path):
        return ["nano", "-I", path]

    def loaded(self, lines):
        return any_row(r"Read [\d,.]+ lines?")

    def abandon(self, s):
        """Ctrl-X, and N to "Save modified buffer?" when it was changed."""
        s.send(self.quit)
        s.settle(0.2)
        if s.running():
            s.send(b"n")

    def save(self, s):
        s.send(b"\x0f")
        s.wait(any_row(r"File Name to Write"))
        s.send(b"\r")
        return any_row(r"Wrote [\d,.]+ lines")

    def to_last(self, s, lines, last=LAST):
        s.send(b"\x1b/")
        return any_row(re.escape(last))

    def to_first(self, s, first=FIRST):
        s.send(b"\x1b\\")
        return cursor_on_line(first, self.text_rows)

    def start_typing(self, s):
        pass

    def stop_typing(self, s):
        pass

    @staticmethod
    def set_toggle(s, label, on, key):
        prompt = lambda t: t.rows()[ROWS - 3]  # noqa: E731
        if (label in prompt(s)) != on:
            s.send(key)
            s.wait(lambda t: (label in prompt(t)) == on)

    def prepare_search(self, s, text, up=False, fold=False, lines=BIG_LINES):
        s.send(b"\x1b/" if up else b"\x1b\\")  # Alt-/ the last line, Alt-\ the first
        s.wait(any_row(re.escape(LAST if up else FIRST)))
        s.send(b"\x17")  # Ctrl-W
        s.wait(any_row(r"^Search"))
        self.set_toggle(s, "[Case Sensitive]", not fold, b"\x1bc")  # Alt-C
        self.set_toggle(s, "[Backwards]", up, b"\x1bb")  # Alt-B
        s.send(text)  # the last answer is only offered in brackets
        s.settle(0.05)

    def found(self, text):
        return cursor_on(text, self.text_rows)


# ---------------------------------------------------------------- the key script

def typing_keys():
    """200 characters in four lines of 50, Enter between."""
    letters = "the quick brown fox jumps over the lazy dog "
    typed = []
    for i in range(200):
        typed.append(letters[i % len(letters)].encode())
        if i % 50 == 49 and i != 199:
            typed.append(b"\r")
    return typed


def play_key_script(editor, s, measure):
    """The key script on the 1000-line file: measure(label, keys, per) for
    typing, Down and PgDn, with the moves between them, then out."""
    editor.start_typing(s)
    s.settle(0.2)
    measure("typing", typing_keys(), 200)
    editor.stop_typing(s)
    s.settle(0.2)
    s.send(editor.top)  # back to the first line, not measured
    s.settle(0.2)
    measure("down", [s.key("down")] * 100, 100)
    measure("pgdn", [s.key("pgdn")] * 20, 20)
    editor.abandon(s)
    s.finish()
