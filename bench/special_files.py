"""Files that a line store must keep whole, for roundtrip_check.py and long_line_bench.py.

    files = special_files.make(work)   # {name: path}, made in work
    special_files.JQUERY               # Debian's jquery.min.js (libjs-jquery)

Each generator is seeded, so that every run makes the same bytes:

    json.min.json      6 MB of JSON on one line (and its line end), the word
                       JSON_MARKER once, near its end
    mixed_ends.txt     lines ending in LF and in CR LF, mixed
    no_last_end.txt    a last line without its line end
    nul_bytes.txt      NUL bytes inside lines
    bare_cr.log        a progress log: bare CRs inside lines
    fields.csv         lines of 3,000 comma-separated fields
    line65536.txt      a line of 65,536 bytes between short ones
    line70000.txt      a line of 70,000 bytes between short ones
"""

import os
import random

JQUERY = "/usr/share/javascript/jquery/jquery.min.js"
JQUERY_PACKAGE = "libjs-jquery"
JSON_BYTES = 6_000_000
JSON_MARKER = "quokkamarker"  # stands once in json.min.json, near its end


def json_line(rnd):
    """Objects in an array, minified, until JSON_BYTES; the marker's object
    where 99% of it is written."""
    words = ["alpha", "beta", "gamma", "delta", "omega", "north", "south", "cedar", "maple"]
    parts, size, marked, i = [], 1, False, 0
    while size < JSON_BYTES:
        name = JSON_MARKER if not marked and size > JSON_BYTES * 0.99 else " ".join(
            rnd.choice(words) for _ in range(rnd.randint(1, 4)))
        marked = marked or name == JSON_MARKER
        tags = ",".join('"%s"' % rnd.choice(words) for _ in range(rnd.randint(0, 5)))
        part = ('{"id":%d,"name":"%s","price":%d.%02d,"tags":[%s],"ok":%s}'
                % (i, name, rnd.randrange(1000), rnd.randrange(100), tags, rnd.choice(["true", "false"])))
        parts.append(part)
        size += len(part) + 1
        i += 1
    return ("[" + ",".join(parts) + "]\n").encode()


def text_lines(rnd, count, width=60):
    letters = "abcdefghijklmnopqrstuvwxyz    "
    return ["".join(rnd.choice(letters) for _ in range(rnd.randrange(width))) for _ in range(count)]


def long_line(rnd, length):
    lines = text_lines(rnd, 6)
    body = ("".join(rnd.choice("abcdefghij ") for _ in range(length - 2))).join("<>")
    return ("\n".join(lines[:3] + [body] + lines[3:]) + "\n").encode()


def contents():
    """{name: bytes} of every generated file."""
    rnd = random.Random(26)
    lines = text_lines(rnd, 40)
    mixed = "".join(line + ("\r\n" if rnd.random() < 0.5 else "\n") for line in lines)
    nul = "".join(line[:10] + "\0" + line[10:] + ("\0\0" if i % 3 else "") + "\n"
                  for i, line in enumerate(lines))
    progress = "".join("step %d: " % i + "".join("\r%3d%%" % p for p in range(0, 101, 5)) + " done\n"
                       for i in range(30))
    fields = "".join(",".join(str(rnd.randrange(100000)) for _ in range(3000)) + "\n" for _ in range(20))
    return {
        "json.min.json": json_line(rnd),
        "mixed_ends.txt": mixed.encode(),
        "no_last_end.txt": ("\n".join(lines[:10] + ["the last line, without its end"])).encode(),
        "nul_bytes.txt": nul.encode(),
        "bare_cr.log": progress.encode(),
        "fields.csv": fields.encode(),
        "line65536.txt": long_line(rnd, 65536),
        "line70000.txt": long_line(rnd, 70000),
    }


def make(work):
    """Writes every generated file into work: {name: path}."""
    paths = {}
    for name, data in contents().items():
        paths[name] = os.path.join(work, name)
        with open(paths[name], "wb") as f:
            f.write(data)
    return paths
