#!/usr/bin/env python3
"""Reads `tmux capture-pane -p -e` output on stdin and prints one cell: its character, then its
foreground and background as tmux wrote them ("5;34" for 256 colours, "2;r;g;b" for 24-bit,
"default" when unset). SGR state carries across lines, as tmux writes it.
Usage: screen_grid.py ROW COLUMN   (both from 1)
       screen_grid.py --row ROW     prints the characters of that row"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse(text):
    fg, bg = "default", "default"
    grid = []
    for line in text.split("\n"):
        cells = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = [p for p in m.group(1).replace(":", ";").split(";")]
                i = 0
                while i < len(params):
                    p = params[i] or "0"
                    if p == "0":
                        fg, bg = "default", "default"
                    elif p in ("38", "48"):
                        if params[i + 1] == "5":
                            value = "5;" + params[i + 2]
                            i += 2
                        else:
                            value = "2;" + ";".join(params[i + 2 : i + 5])
                            i += 4
                        if p == "38":
                            fg = value
                        else:
                            bg = value
                    elif p == "39":
                        fg = "default"
                    elif p == "49":
                        bg = "default"
                    elif 30 <= int(p) <= 37 or 90 <= int(p) <= 97:
                        fg = "16;" + p
                    elif 40 <= int(p) <= 47 or 100 <= int(p) <= 107:
                        bg = "16;" + p
                    i += 1
                pos = m.end()
                continue
            cells.append((line[pos], fg, bg))
            pos += 1
        grid.append(cells)
    return grid


def main():
    grid = parse(sys.stdin.buffer.read().decode("utf-8", "replace"))
    if sys.argv[1] == "--row":
        row = int(sys.argv[2]) - 1
        print("".join(c[0] for c in grid[row]) if row < len(grid) else "")
        return
    row, column = int(sys.argv[1]) - 1, int(sys.argv[2]) - 1
    if row >= len(grid) or column >= len(grid[row]):
        print("  default default")
        return
    ch, fg, bg = grid[row][column]
    print(ch, fg, bg)


main()
