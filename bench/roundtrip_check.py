#!/usr/bin/env python3
"""Does every file come back whole? Load, Alt-F2 and Alt-X in the real binary, then compare the bytes.

    bench/roundtrip_check.py [--build-dir DIR | --mivo BIN] [--sample 400] [--seed 26]
                             [--jobs 6] [--charsets UTF-8,CP437] [--cpus LIST]

Run by hand (not by CTest). The files: special_files.py's generated ones
(6 MB of JSON on one line, LF and CR LF mixed, no last line end, NUL bytes,
bare CRs, 3,000 fields a line, lines of 65,536 and 70,000 bytes), Debian's
jquery.min.js (libjs-jquery, installed when missing), and --sample regular
files readable by everyone, drawn with --seed, a third each from
/usr/include, /etc and /usr/share (the list is printed). Each is copied into a scratch directory
and opened there, in each character set (MIVO_CHARSET), in drive.py's 80 x 25
pseudo-terminal (colouring and .editorconfig off):

  * the status row must count the file's own lines (its line feeds, and one
    more for a last line without one; an empty file shows one line);
  * Alt-F2 must say " File Saved - OK" with no question, and Alt-X must end
    the editor with no question (a question is a failure: nothing is
    answered, the editor is killed);
  * the saved file must hold the original's bytes.

In code page 437 a file holding a Ctrl-Z is set aside: there the PC's end of
file ends the text, and the save asks. Also, in each character set: the JSON
opened at its middle (FILE:1:3000001), one character typed and saved must
differ from the original by that character alone.

Prints, for each failure, how it failed (the load's message, what was
asked, how the bytes changed), and a summary; exits 1 when anything failed.
"""

import concurrent.futures
import os
import random
import re
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
import special_files  # noqa: E402

SAMPLED_FROM = ("/usr/include", "/etc", "/usr/share")
EDIT_AT = 3_000_000  # bytes before the typed character in the JSON
EDIT_CHAR = b"X"
EDIT_LABEL = "edit in the middle of json.min.json"
STATUS = re.compile(r"Row:\s*\d+\s*/\s*(\d+)")


# ---------------------------------------------------------------- the files

def sampled_files(count, seed):
    """count regular files readable by everyone, as many from each folder
    of SAMPLED_FROM (so that /usr/share's many files do not crowd out the
    others), each share drawn with seed from the sorted list of all of its
    files (links not followed)."""
    rnd = random.Random(seed)
    chosen = []
    for i, top in enumerate(SAMPLED_FROM):
        found = []
        for folder, dirs, names in os.walk(top):
            for name in names:
                path = os.path.join(folder, name)
                try:
                    st = os.lstat(path)
                except OSError:
                    continue
                if stat.S_ISREG(st.st_mode) and st.st_mode & stat.S_IROTH and os.access(path, os.R_OK):
                    found.append(path)
        found.sort()
        share = (count - len(chosen)) // (len(SAMPLED_FROM) - i)
        chosen += rnd.sample(found, min(share, len(found)))
    return chosen


def own_line_count(data):
    """Line feeds, one more for a last line without one; an empty file is one empty line."""
    return max(1, data.count(b"\n") + (1 if data and not data.endswith(b"\n") else 0))


# ---------------------------------------------------------------- how bytes changed

def excerpt(data, at):
    return repr(data[max(0, at - 8):at + 8])


def describe(before, after):
    """How after differs from before, in a line."""
    if before == after:
        return ""
    first = next((i for i, (a, b) in enumerate(zip(before, after)) if a != b), min(len(before), len(after)))
    said = ["%d bytes saved of %d" % (len(after), len(before)),
            "first difference at byte %d (%s, now %s)" % (first, excerpt(before, first), excerpt(after, first))]
    for label, piece in (("CR LF", b"\r\n"), ("LF", b"\n"), ("CR", b"\r"), ("NUL", b"\0")):
        was, now = before.count(piece), after.count(piece)
        if was != now:
            said.append("%s %d -> %d" % (label, was, now))
    if before.endswith(b"\n") != after.endswith(b"\n"):
        said.append("last line end " + ("dropped" if before.endswith(b"\n") else "added"))
    return "; ".join(said)


# ---------------------------------------------------------------- one check

def message_row(s):
    return s.rows()[drive.ROWS - 2].strip()


def asking(row):
    return "(Y/N)" in row or row.endswith("?")


def check(mivo_bin, original, charset, work, edit_at=None):
    """Opens a copy of original in the editor (at edit_at, typing a
    character there), saves, leaves and compares: a list of problems."""
    os.makedirs(work)
    copy = os.path.join(work, os.path.basename(original))
    shutil.copyfile(original, copy)
    with open(original, "rb") as f:
        data = f.read()
    mivo = drive.Mivo(mivo_bin, {"MIVO_CHARSET": charset})
    where = copy if edit_at is None else "%s:1:%d" % (copy, edit_at + 1)
    s = drive.start(mivo, where, work)
    problems = []
    try:
        s.wait(lambda t: STATUS.search(t.rows()[drive.ROWS - 1]), 120)
        s.settle(0.1)
        loaded = message_row(s)
        counted = int(STATUS.search(s.rows()[drive.ROWS - 1]).group(1))
        if edit_at is None and counted != own_line_count(data):
            problems.append("status row counts %d lines, the file has %d" % (counted, own_line_count(data)))
        if edit_at is not None:
            s.send(EDIT_CHAR)
            s.settle(0.1)
        s.send(drive.KEYS["alt_f2"])
        s.wait(lambda t: "File Saved" in message_row(t) or asking(message_row(t)), 120)
        s.settle(0.05)
        if asking(message_row(s)):
            problems.append("Alt-F2 asked: " + message_row(s))
        else:
            s.send(mivo.quit)
            s.wait(lambda t: not t.running() or asking(message_row(t)), 60)
            if s.running():
                problems.append("Alt-X " + ("asked: " if asking(message_row(s)) else "did not end: ")
                                + message_row(s))
        if problems and loaded != "File Loaded - OK":
            problems.append("the load said: " + loaded)
    except TimeoutError as e:
        problems.append("timed out; screen: " + " / ".join(r.strip() for r in str(e).splitlines()[-2:]))
    finally:
        if s.running():
            s.proc.kill()
        s.finish()
    if s.proc.returncode not in (0, None) and not problems:
        problems.append("exit status %d" % s.proc.returncode)
    with open(copy, "rb") as f:
        saved = f.read()
    wanted = data if edit_at is None else data[:edit_at] + EDIT_CHAR + data[edit_at:]
    if saved != wanted:
        problems.append(("after the edit: " if edit_at is not None else "") + describe(wanted, saved))
    shutil.rmtree(work, ignore_errors=True)
    return problems


def run_checks(mivo_bin, cases, work, jobs):
    """cases: (label, path, charset, edit_at); {(label, charset): problems or None (set aside)}."""
    results = {}
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        futures = {}
        for i, (label, path, charset, edit_at) in enumerate(cases):
            if charset == "CP437" and edit_at is None and b"\x1a" in open(path, "rb").read():
                results[(label, charset)] = None
                continue
            futures[pool.submit(check, mivo_bin, path, charset, os.path.join(work, "%d" % i),
                                edit_at)] = (label, charset)
        for f in concurrent.futures.as_completed(futures):
            try:
                results[futures[f]] = f.result()
            except Exception as e:  # a file that went away, a copy that failed
                results[futures[f]] = ["the check itself failed: %r" % e]
    return results


# ---------------------------------------------------------------- the report

def verdict(problems):
    if problems is None:
        return "set aside (Ctrl-Z)"
    return "ok" if not problems else "FAILED: " + " | ".join(problems)


def main():
    ap = drive.arguments(__doc__, runs=None, only=False)
    ap.add_argument("--sample", type=int, default=400, help="files drawn from %s" % ", ".join(SAMPLED_FROM))
    ap.add_argument("--seed", type=int, default=26)
    ap.add_argument("--jobs", type=int, default=6, help="editors at a time")
    ap.add_argument("--charsets", default="UTF-8,CP437")
    args = ap.parse_args()
    mivo_bin, _ = drive.binaries(args, more_tools=[(special_files.JQUERY, special_files.JQUERY_PACKAGE)])
    charsets = args.charsets.split(",")

    with drive.scratch(None, "mivo-roundtrip-") as work:
        special = special_files.make(work)
        special["jquery.min.js"] = special_files.JQUERY
        sampled = sampled_files(args.sample, args.seed)
        drive.print_header()
        print("sampled files (seed %d, %d of them):" % (args.seed, len(sampled)))
        for path in sampled:
            print("  " + path)
        print(flush=True)

        cases = [(name, path, cs, None) for name, path in special.items() for cs in charsets]
        cases += [(EDIT_LABEL, special["json.min.json"], cs, EDIT_AT)
                  for cs in charsets]
        cases += [(path, path, cs, None) for path in sampled for cs in charsets]
        results = run_checks(mivo_bin, cases, os.path.join(work, "runs"), args.jobs)

        print("| file | %s |" % " | ".join(charsets))
        print("|---" * (len(charsets) + 1) + "|")
        for name in list(special) + [EDIT_LABEL]:
            print("| %s | %s |" % (name, " | ".join(verdict(results[(name, cs)]) for cs in charsets)))
        print()
        print("sampled files:")
        for cs in charsets:
            got = [results[(p, cs)] for p in sampled]
            print("  %s: %d came back whole, %d failed, %d set aside (Ctrl-Z)"
                  % (cs, sum(1 for g in got if g == []), sum(1 for g in got if g), got.count(None)))
            for path in sampled:
                if results[(path, cs)]:
                    print("    %s: %s" % (path, verdict(results[(path, cs)])))
        failed = {label for (label, _), problems in results.items() if problems}
        checked = sum(1 for problems in results.values() if problems is not None)
        print("\n%d of %d checks failed, in %d of %d files (and the edit)" % (
            sum(1 for p in results.values() if p), checked, len(failed - {EDIT_LABEL}),
            len(special) + len(sampled)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
