#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders a `tmux capture-pane -p -e -N` capture to a PNG through the code page 437 8x16
# console font, so a person can look at what velra drew. Reads files only; writes one PNG.
# usage: e2e_render_png.py CAPTURE OUT.png [FONT.psf.gz]
import gzip
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_grid import parse  # noqa: E402

DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz"


def load_psf(path):
    """Glyph bitmaps by Unicode character, from a PSF1 or PSF2 font with a Unicode table."""
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        bitmaps = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        pos = 4 + count * height
        width = 8
        if mode & 2:
            for index in range(count):
                while pos + 1 < len(data):
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u != 0xFFFE:
                        glyphs.setdefault(chr(u), bitmaps[index])
    else:
        _, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data, 0)
        bitmaps = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        pos = header + count * size
        if flags & 1:
            for index in range(count):
                end = data.index(b"\xff", pos)
                for seq in data[pos:end].split(b"\xfe")[0:1]:
                    text = seq.decode("utf-8", errors="ignore")
                    for ch in text:
                        glyphs.setdefault(ch, bitmaps[index])
                pos = end + 1
    return glyphs, width, height


def write_png(path, width, height, rgb_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def render(grid, glyphs, glyph_w, glyph_h):
    columns = max(len(r) for r in grid)
    unknown = glyphs.get("?")
    rows_px = []
    for cells in grid:
        lines = [bytearray() for _ in range(glyph_h)]
        for ch, fg, bg in cells:
            bitmap = glyphs.get(ch, unknown) if ch != " " else None
            for y in range(glyph_h):
                bits = bitmap[y] if bitmap else 0
                for x in range(glyph_w):
                    lines[y] += bytes(fg if bits & (0x80 >> x) else bg)
        for y in range(glyph_h):
            lines[y] += bytes((0, 0, 0)) * ((columns - len(cells)) * glyph_w)
        rows_px.extend(lines)
    return columns * glyph_w, len(grid) * glyph_h, rows_px


def main(argv):
    capture, out = argv[1], argv[2]
    font = argv[3] if len(argv) > 3 else DEFAULT_FONT
    glyphs, w, h = load_psf(font)
    with open(capture, encoding="utf-8", errors="replace") as f:
        grid = parse(f.read())
    width, height, rows = render(grid, glyphs, w, h)
    write_png(out, width, height, rows)


if __name__ == "__main__":
    main(sys.argv)
