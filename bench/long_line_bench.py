#!/usr/bin/env python3
"""Keys on a 6 MB line: End, Home, a typed character and Alt-S, each from the key to the settled screen.

    bench/long_line_bench.py [--build-dir DIR | --mivo BIN] [--runs N] [--idle MS] [--cpus LIST]

Opens special_files.py's json.min.json (6 MB of JSON on one line) in
drive.py's 80 x 25 pseudo-terminal (colouring off, UTF-8) and, N times from
the start of the file (Ctrl-Home, not timed): End, Home, a character typed
there, and Alt-S for a word that stands once, 99% of the way through the
line (the Enter that ends the prompt timed, the prompt's keys not). Each
figure runs from the key written to the program's last output before it
has been quiet for --idle ms (default 50): the median and the slowest of N.
The status row after the first End is printed too: it says where End went.
"""

import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
import special_files  # noqa: E402

HOME = b"\x1b[H"


def reply(s, key, idle, done=None, patience=10.0):
    """Seconds from writing key to the last output before idle seconds of
    quiet, once there was output (and done(s) holds, when given); None when
    that did not come within patience seconds."""
    before = s.received
    t0 = time.perf_counter()
    s.send(key)
    try:
        s.wait(lambda t: t.received > before and (done is None or done(t)), patience)
    except TimeoutError:
        return None
    return s.settled_at(idle) - t0


def main():
    ap = drive.arguments(__doc__, only=False)
    ap.add_argument("--idle", type=float, default=50, help="ms of quiet that ends a key's reply")
    args = ap.parse_args()
    mivo_bin, _ = drive.binaries(args)
    idle = args.idle / 1000
    with drive.scratch(None, "mivo-long-line-bench-") as work:
        path = os.path.join(work, "json.min.json")
        with open(path, "wb") as f:
            f.write(special_files.contents()["json.min.json"])
        drive.print_header()
        print("file: %d bytes on one line\n" % os.path.getsize(path))

        mivo = drive.Mivo(mivo_bin)
        s = drive.start(mivo, path, work)
        s.wait(drive.any_row(r"Row: 1 "), 120)
        s.settle(0.3)
        found = lambda t: "Found" in t.rows()[drive.ROWS - 2]  # noqa: E731
        took = {"End": [], "Home": [], "a typed character": [], "Alt-S to the word near the end": []}
        after_end = None
        for _ in range(args.runs):
            s.send(drive.KEYS["ctrl_home"])
            s.settle(0.2)
            took["End"].append(reply(s, drive.KEYS["end"], idle))
            after_end = after_end or s.rows()[drive.ROWS - 1].strip()
            took["Home"].append(reply(s, HOME, idle))
            took["a typed character"].append(reply(s, b"x", idle))
            mivo.prepare_search(s, special_files.JSON_MARKER)
            took["Alt-S to the word near the end"].append(reply(s, b"\r", idle, found))
            s.settle(0.1)
        mivo.abandon(s)
        s.finish()

        print("status row after End: %s\n" % re.sub(r"\s+", " ", after_end))
        print("| 6 MB line, key to the settled screen (%g ms quiet), ms | median of %d | slowest |"
              % (args.idle, args.runs))
        print("|---|---|---|")
        for label, times in took.items():
            answered = [t for t in times if t is not None]
            if len(answered) < len(times):
                print("| %s | no reply in %d of %d | |" % (label, len(times) - len(answered), len(times)))
            else:
                print("| %s | %.1f | %.1f |" % (label, 1000 * statistics.median(times), 1000 * max(times)))


if __name__ == "__main__":
    main()
