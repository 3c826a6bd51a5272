#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Reads an X window dump (xwd, 24/32-bit ZPixmap) and answers questions about its pixels.

  xwd_image.py size FILE                 -> "W H"
  xwd_image.py count FILE R G B [Y0 Y1 [X0 X1]]
                                         -> pixels of exactly that colour (in rows Y0..Y1-1,
                                            columns X0..X1-1)
  xwd_image.py mean FILE                 -> mean of all channels, 0-255
"""
import array
import struct
import sys


def read_xwd(path):
    """The dump's size, its pixels as 32-bit values and the shifts of red, green and blue."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, _depth, width, height = fields[:6]
    # xwd writes 24 as bits per pixel for depth 24 even when each pixel takes 4 bytes.
    byte_order, bytes_per_line = fields[7], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bytes_per_line != width * 4:
        sys.exit(f"{path}: not an unpadded 32-bit ZPixmap dump")
    start = header_size + ncolors * 12
    pixels = array.array("I", data[start:start + height * bytes_per_line])
    if (byte_order == 0) != (sys.byteorder == "little"):
        pixels.byteswap()
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    # The byte above the colour is not cleared by every server: clear it (little-endian hosts).
    raw = bytearray(pixels.tobytes())
    unused = 6 - sum(s // 8 for s in shifts)
    raw[unused::4] = bytes(len(raw) // 4)
    return width, height, array.array("I", raw), shifts


def main():
    command, path = sys.argv[1], sys.argv[2]
    width, height, pixels, shifts = read_xwd(path)
    if command == "size":
        print(width, height)
    elif command == "count":
        r, g, b = (int(v) for v in sys.argv[3:6])
        y0, y1 = (int(sys.argv[6]), int(sys.argv[7])) if len(sys.argv) > 7 else (0, height)
        x0, x1 = (int(sys.argv[8]), int(sys.argv[9])) if len(sys.argv) > 9 else (0, width)
        value = (r << shifts[0]) | (g << shifts[1]) | (b << shifts[2])
        if (x0, x1) == (0, width):
            print(pixels[y0 * width:y1 * width].count(value))
        else:
            print(sum(pixels[y * width + x0:y * width + x1].count(value) for y in range(y0, y1)))
    elif command == "mean":
        raw = pixels.tobytes()
        # Byte k of a value in native order holds bits 8k-8k+7 (little-endian hosts).
        total = sum(sum(raw[s // 8::4]) for s in shifts)
        print(round(total / (width * height * 3)))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
