#!/usr/bin/env python3
"""Each key's terminal bytes in the key script of run_bench.py, and what they had to be.

    bench/frame_dump.py [--mivo BIN | --build-dir DIR] [--editor mivo|vim|nano]
                        [--frames] [--floor] [--cols N]

Runs the editor in drive.py's 80 x 25 pseudo-terminal as run_bench.py does (typing 200
characters, 100 Down presses and 20 PgDn presses in a 1000-line file, each key
sent once the screen is quiet) and prints the bytes per key of each action.

  --cols    the terminal's width (default 80): a wide terminal's screen

  --frames  every key's bytes, escapes spelled out
  --floor   for each action, a floor under the bytes the screen changes need,
            whatever the program: the glyphs of the cells that change to a
            glyph, erasing the cells that change to a blank (at least a byte
            each, three for a run), an SGR for each further pen those glyphs
            use, a move to each further run of changed cells (none after a
            run that ends the row before one that starts the next, a byte to
            the next row, three further, at most three along a row), and two
            bytes to come back to the cursor unless a run ends there; with
            the best single scroll of a band of rows (or blanking it) for two
            bytes, where that needs less. The screen is
            read with drive.py's pyte screen, which erases and scrolls in the
            background colour and tells bright colours from bold.
"""

import itertools
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
import terminal  # noqa: E402

SGR_CODES = {name: code for code, name in enumerate(drive.SGR_COLOURS)}


def snapshot(screen):
    return [[screen.buffer[y][x] for x in range(screen.columns)] for y in range(screen.lines)]


def look(ch):
    if ch.data == " " or ch.data == "":
        return (" ", ch.bg, ch.reverse, ch.underscore)
    return (ch.data, ch.fg, ch.bg, ch.bold, ch.reverse, ch.underscore)


def pen_params(ch):
    def code(name, base):
        if name == "default":
            return str(base + 9)
        if name.startswith("bright"):
            return str(base + 60 + SGR_CODES[name[6:]])
        return str(base + SGR_CODES.get(name, 9))
    return {"fg": code(ch.fg, 30), "bg": code(ch.bg, 40), "bold": "1" if ch.bold else "22",
            "reverse": "7" if ch.reverse else "27"}


def sgr_length(a, b):
    """Bytes of the shortest SGR that changes pen a into pen b."""
    params = [v for k, v in b.items() if a[k] != v]
    return 3 + len(";".join(params)) if params else 0


class row_change:
    """What drawing row `new` over row `old` takes: glyph bytes, erasing, the
    runs of changed cells and the least the gaps between them cost."""

    def __init__(self, old, new):
        self.glyphs = self.gaps = blanks = 0
        self.runs = []
        self.pens = []
        for x, (o, n) in enumerate(zip(old, new)):
            if look(o) == look(n):
                continue
            if n.data in (" ", ""):
                blanks += 1
            else:
                self.glyphs += len(n.data.encode())
                self.pens.append(pen_params(n))
            if self.runs and self.runs[-1][1] == x - 1:
                self.runs[-1][1] = x
            else:
                if self.runs:
                    self.gaps += min(x - self.runs[-1][1] - 1, 3)
                self.runs.append([x, x])
        self.erase = min(blanks, 3)
        self.cost = self.glyphs + self.erase + self.gaps


def blank_row(row):
    fill = row[0]._replace(data=" ")
    return [fill] * len(row)


def floor_bytes(before, after, start_cursor, start_pen, cursor):
    """A floor under the bytes that turn screen `before` into `after` with at
    most one scroll (a band of rows moved, or blanked)."""
    rows = len(after)
    cache = {}

    def change(r, old):
        if (r, old) not in cache:
            source = blank_row(after[r]) if old is None else before[old]
            cache[(r, old)] = row_change(source, after[r])
        return cache[(r, old)]

    plain = [change(r, r) for r in range(rows)]
    best, best_cost = plain, sum(c.cost for c in plain)
    for top in range(rows - 1):
        for bottom in range(top + 1, rows):
            height = bottom - top + 1
            for k in [k for k in range(1 - height, height) if k] + [height]:
                mapping = list(plain)
                for r in range(top, bottom + 1):
                    old = r + k
                    mapping[r] = change(r, old if k != height and top <= old <= bottom else None)
                cost = sum(c.cost for c in mapping) + 2  # IND, RI, IL or DL: two bytes at least
                if cost < best_cost:
                    best, best_cost = mapping, cost
    scrolled = best is not plain
    glyphs = sum(c.glyphs for c in best)
    erase = sum(c.erase for c in best)
    # Each pen but the terminal's own at the start is reached from the
    # nearest other.
    pens = {tuple(sorted(p.items())): p for c in best for p in c.pens}
    start = pen_params(start_pen)
    pens.pop(tuple(sorted(start.items())), None)
    sgr = sum(min(sgr_length(p, q) for p in [start] + [p for p in pens.values() if p is not q])
              for q in pens.values())
    # Each run is entered from the nearest end of another run or from where
    # the cursor stood; the frame ends on the cursor, by a move or by DECRC
    # to a DECSC (four bytes).
    runs = [((r, a), (r, b + 1)) for r, c in enumerate(best) for a, b in c.runs]
    moves = (2 if scrolled else 0) + path_floor(runs, start_cursor, cursor)
    return glyphs + erase + sgr + moves, (glyphs, erase, sgr, moves)


def path_floor(runs, start, cursor):
    """The least moves from `start` through every run (first cell to one past
    its last) to `cursor`, coming back by DECSC and DECRC (four bytes) at
    most: exactly for a few runs, else each run entered from the nearest
    place it could be entered from."""
    back = lambda at: min(4, move_cost(at, cursor))  # noqa: E731
    if not runs:
        return 0
    if len(runs) <= 6:
        best = None
        for order in itertools.permutations(runs):
            at, cost = start, 0
            for first, end in order:
                cost += move_cost(at, first)
                at = end
            cost += back(at)
            best = cost if best is None else min(best, cost)
        return best
    ends = [end for _, end in runs]
    cost = min(back(end) for end in ends)
    for i, (first, _) in enumerate(runs):
        cost += min(move_cost(src, first) for src in [start] + ends[:i] + ends[i + 1:])
    return cost


def digits(n):
    return len(str(n))


def move_cost(source, target):
    """The fewest bytes any sequence takes from one cell to another: LF, CR,
    BS, RI, CSI moves, or rewriting the cells between (a byte each)."""
    (r1, c1), (r2, c2) = source, target
    if (r1, c1) == (r2, c2):
        return 0
    if c1 >= terminal.COLS:  # waiting for a wrap
        if (r2, c2) == (r1 + 1, 0):
            return 0
        c1 = None
    cup = 3 + (digits(r2 + 1) if (r2, c2) != (0, 0) else 0) + (1 + digits(c2 + 1) if c2 else 0)
    absolute = 3 + (digits(c2 + 1) if c2 else 0)
    if c1 is None:
        horizontal = 1 if c2 == 0 else min(absolute, 1 + min(c2, 3))
    elif c2 > c1:
        horizontal = min(c2 - c1, 3 + (digits(c2 - c1) if c2 - c1 > 1 else 0), absolute)
    elif c2 < c1:
        horizontal = min(c1 - c2, 1 + min(c2, 3), absolute)
    else:
        horizontal = 0
    dr = r2 - r1
    if dr == 0:
        vertical = 0
    elif abs(dr) <= 3:
        vertical = abs(dr) * (1 if dr > 0 else 2)
    else:
        vertical = min(3 + digits(abs(dr)), 3 + digits(r2 + 1))
    return min(vertical + horizontal, cup)


def main():
    ap = drive.arguments(__doc__, runs=None, only=False)
    ap.add_argument("--editor", default="mivo", choices=["mivo", "vim", "nano"])
    ap.add_argument("--frames", action="store_true")
    ap.add_argument("--floor", action="store_true")
    ap.add_argument("--cols", type=int, default=drive.COLS)
    args = ap.parse_args()
    terminal.COLS = args.cols

    drive.ensure_tools()
    mivo_bin = args.mivo
    if args.editor == "mivo" and not mivo_bin:
        mivo_bin, _ = drive.build(args.build_dir)
    editor = {"mivo": lambda: drive.Mivo(mivo_bin), "vim": drive.Vim, "nano": drive.Nano}[args.editor]()

    work = tempfile.mkdtemp(prefix="mivo-frames-")
    small = os.path.join(work, "small.txt")
    drive.generate(small, drive.SMALL_LINES, "", drive.LAST, seed=2)
    s = drive.start(editor, small, work)
    received = s.capture = []
    s.wait(editor.loaded(drive.SMALL_LINES))
    s.settle(0.2)

    def keys(label, sequence, per):
        total = floor_total = 0
        parts = [0, 0, 0, 0]
        for k in sequence:
            before = snapshot(s.screen)
            start_cursor = (s.screen.cursor.y, s.screen.cursor.x)
            start_pen = s.screen.cursor.attrs
            received.clear()
            s.send(k)
            s.settle()
            data = b"".join(received)
            total += len(data)
            if args.floor:
                f, p = floor_bytes(before, snapshot(s.screen), start_cursor, start_pen,
                                   (s.screen.cursor.y, s.screen.cursor.x))
                floor_total += f
                parts = [a + b for a, b in zip(parts, p)]
            if args.frames:
                print("%s %r %d %s" % (label, k, len(data), re.sub(rb"\x1b", b"\\\\e", data)))
        line = "%-7s %7.1f bytes a key" % (label, total / per)
        if args.floor:
            line += "; floor %.1f (glyphs %.1f, erasing %.1f, pens %.1f, moves %.1f)" % (
                floor_total / per, *(x / per for x in parts))
        print(line)

    drive.play_key_script(editor, s, keys)


if __name__ == "__main__":
    main()
