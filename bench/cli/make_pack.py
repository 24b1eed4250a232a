#!/usr/bin/env python3
"""Writes an art pack of the kind the scene keeps: a few thousand files of 10 to 60 lines of 20 to
100 cells, as editors write them (Windows-1252 with CR LF, runs of colour codes with two-digit
numbers, coloured-space bars, shaded blocks, a /say line now and then, some lines with needless
codes) and some UTF-8 block art with LF. Always the same files for the same seed.

    make_pack.py FOLDER [COUNT]
"""

import os
import random
import sys

SHADES_1252 = [b"\xdb", b"\xb2", b"\xb1", b"\xb0", b" ", b"#", b"o", b"."]
SHADES_UTF8 = ["\u2588", "\u2593", "\u2592", "\u2591", "\u2580", "\u2584", " "]


def colour(fg, bg):
    return b"\x03%02d,%02d" % (fg, bg)


def art_line(rng, width):
    out = b""
    cells = 0
    while cells < width:
        run = min(width - cells, rng.randint(1, 12))
        fg, bg = rng.randint(0, 15), rng.randint(0, 15)
        out += colour(fg, bg)
        if rng.random() < 0.1:
            out += b"\x02\x02"  # a needless pair that a rewrite drops
        out += b"".join(rng.choice(SHADES_1252) for _ in range(run))
        cells += run
    if rng.random() < 0.3:
        out += b"\x03"
    return out


def block_line(rng, width):
    out = ""
    cells = 0
    while cells < width:
        run = min(width - cells, rng.randint(1, 10))
        out += "\x03%d,%d" % (rng.randint(0, 98), rng.randint(0, 98))
        out += "".join(rng.choice(SHADES_UTF8) for _ in range(run))
        cells += run
    return out.encode("utf-8")


def art_file(rng):
    lines = rng.randint(10, 60)
    width = rng.randint(20, 100)
    if rng.random() < 0.15:
        return b"\n".join(block_line(rng, width) for _ in range(lines)) + b"\n"
    rows = []
    for i in range(lines):
        row = art_line(rng, width)
        if rng.random() < 0.05:
            row = b"/say " + row
        rows.append(row)
    return b"\r\n".join(rows) + b"\r\n"


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1999)
    total = 0
    for n in range(count):
        data = art_file(rng)
        total += len(data)
        with open(os.path.join(folder, "art%04d.txt" % n), "wb") as f:
            f.write(data)
    print("%d files, %d bytes in %s" % (count, total, folder))


if __name__ == "__main__":
    main()
