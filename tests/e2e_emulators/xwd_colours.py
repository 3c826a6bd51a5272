#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Colours in an xterm window dump, for the xterm end-to-end test.

  xwd_colours.py band FILE R G B   -> "COUNT TOP BOTTOM": pixels of exactly that colour and the
                                      first and last pixel row holding any (-1 -1 when none)
  xwd_colours.py peak FILE R G B   -> the topmost pixel row holding the longest unbroken run of
                                      that colour: a highlight bar, wider than any letter of
                                      the logo drawn in the same colour
  xwd_colours.py column FILE R G B -> "RUN HEIGHT": the longest unbroken vertical run of that
                                      colour in any pixel column, and the picture's height
  xwd_colours.py rows FILE Y0 Y1   -> a digest of pixel rows Y0..Y1-1: equal digests, equal
                                      pictures there
"""
import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_window"))
from xwd_image import read_xwd  # noqa: E402


def longest_run(row, value):
    best = run = 0
    for pixel in row:
        run = run + 1 if pixel == value else 0
        best = max(best, run)
    return best


def main():
    command, path = sys.argv[1], sys.argv[2]
    width, height, pixels, shifts = read_xwd(path)
    if command == "band":
        r, g, b = (int(v) for v in sys.argv[3:6])
        value = (r << shifts[0]) | (g << shifts[1]) | (b << shifts[2])
        rows = [y for y in range(height) if value in pixels[y * width:(y + 1) * width]]
        count = pixels.count(value)
        print(count, rows[0] if rows else -1, rows[-1] if rows else -1)
    elif command == "peak":
        r, g, b = (int(v) for v in sys.argv[3:6])
        value = (r << shifts[0]) | (g << shifts[1]) | (b << shifts[2])
        runs = [longest_run(pixels[y * width:(y + 1) * width], value) for y in range(height)]
        print(max(range(height), key=lambda y: (runs[y], -y)))
    elif command == "column":
        r, g, b = (int(v) for v in sys.argv[3:6])
        value = (r << shifts[0]) | (g << shifts[1]) | (b << shifts[2])
        best = max(longest_run(pixels[x::width], value) for x in range(width))
        print(best, height)
    elif command == "rows":
        y0, y1 = int(sys.argv[3]), int(sys.argv[4])
        print(hashlib.sha256(pixels[y0 * width:y1 * width].tobytes()).hexdigest())
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
