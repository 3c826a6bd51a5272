#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Asks the terminal on standard input and output how one of its DEC private modes stands
(DECRQM), for an emulator's state after a program has ended.

  private_mode.py MODE OUT   -> writes to OUT the answer's value: 1 set, 2 reset, 0 not known
                                (3 and 4 permanently so), or "none" when nothing came in 2 s
"""
import os
import re
import select
import sys
import termios
import time
import tty


def main():
    mode, out = sys.argv[1], sys.argv[2]
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(sys.stdout.fileno(), f"\x1b[?{mode}$p".encode())
        answer, deadline = b"", time.monotonic() + 2
        pattern = re.compile(rb"\x1b\[\?" + mode.encode() + rb";(\d)\$y")
        while not pattern.search(answer) and time.monotonic() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                answer += os.read(fd, 256)
    finally:
        termios.tcsetattr(fd, termios.TCSANOW, saved)
    found = pattern.search(answer)
    with open(out, "w") as f:
        f.write((found.group(1).decode() if found else "none") + "\n")


if __name__ == "__main__":
    main()
