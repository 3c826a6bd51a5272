#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Reads what `tmux capture-pane -p -e -N` printed into a grid of cells (glyph, foreground,
# background as RGB) and answers the end-to-end scripts' questions about it. Pure reading:
# it never talks to tmux itself.
import os
import re
import sys

WIDTH = 80

# tmux prints 16-colour SGRs for a 16-colour pane; these are xterm's defaults.
ANSI16 = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0),
    (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
    (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
DEFAULT_FG = (229, 229, 229)
DEFAULT_BG = (0, 0, 0)


def xterm256(n):
    if n < 16:
        return ANSI16[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return (levels[n // 36], levels[(n // 6) % 6], levels[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


class Pen:
    def __init__(self):
        self.fg = None
        self.bg = None
        self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.fg, self.bg, self.reverse = None, None, False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = ANSI16[c - 30]
            elif 90 <= c <= 97:
                self.fg = ANSI16[c - 90 + 8]
            elif 40 <= c <= 47:
                self.bg = ANSI16[c - 40]
            elif 100 <= c <= 107:
                self.bg = ANSI16[c - 100 + 8]
            elif c == 39:
                self.fg = None
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = xterm256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                    i += 1
                if c == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def colours(self):
        fg = self.fg or DEFAULT_FG
        bg = self.bg or DEFAULT_BG
        return (bg, fg) if self.reverse else (fg, bg)


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse(text, width=WIDTH):
    """Rows of cells (glyph, fg, bg); the pen carries across lines as tmux prints it."""
    pen = Pen()
    rows = []
    for line in text.split("\n"):
        cells = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                pen.apply(m.group(1).replace(":", ";"))
                pos = m.end()
                continue
            if line[pos] == "\x1b":  # anything else tmux might print: skip the sequence
                m = re.match(r"\x1b\[[0-9;?]*[A-Za-z]", line[pos:])
                pos += m.end() if m else 1
                continue
            fg, bg = pen.colours()
            # The encoder may leave the colour that a cell does not show at whatever the
            # terminal had: a blank shows only its background, a full block only its ink.
            if line[pos] == " ":
                fg = bg
            elif line[pos] == "\u2588":
                bg = fg
            cells.append((line[pos], fg, bg))
            pos += 1
        # Cells tmux leaves out (blanked by an erase in the default background) are blanks,
        # seen like the others.
        while len(cells) < width:
            cells.append((" ", DEFAULT_BG, DEFAULT_BG))
        rows.append(cells)
    if rows and rows[-1] == [(" ", DEFAULT_BG, DEFAULT_BG)] * width:
        rows.pop()
    return rows


def pipe_text(line):
    """What a line with pipe codes shows: each code's three characters are taken out, and the
    character right after a code is written unread."""
    out = []
    i = 0
    while i < len(line):
        if line[i] == "|" and i + 1 < len(line) and (line[i + 1].isdigit() or line[i + 1] == "B"):
            i += 3
        if i < len(line):
            out.append(line[i])
        i += 1
    return "".join(out)


def brightness(colour):
    return max(colour)


def article_line(path, key, number):
    """Line `number` (from 1) of the article `key` in a data file, as the viewer shows it."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    start = lines.index(b"--^^--begin: " + key.encode()) + 1
    return pipe_text(lines[start + number - 1].decode("cp437"))


def track(folder, row, col, char):
    """The brightness of one cell's foreground over a folder of captures, in order, counting
    only the captures in which the cell shows `char`: a fade read frame by frame."""
    values = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            grid = parse(f.read())
        if len(grid) >= row and grid[row - 1][col - 1][0] == char:
            values.append(brightness(grid[row - 1][col - 1][1]))
    return values


def captures(folder):
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            yield parse(f.read())


def texts(grid):
    return ["".join(c[0] for c in row) for row in grid]


def slide_offsets(folder, reference_path):
    """For each capture, how many rows the reference screen has moved up in it (1-24), 0 if it
    shows the reference as it is, or - if neither: a slide read frame by frame."""
    with open(reference_path, encoding="utf-8", errors="replace") as f:
        reference = texts(parse(f.read()))
    found = []
    for grid in captures(folder):
        rows = texts(grid)
        offset = "-"
        for r in range(0, 25):
            if rows[:25 - r] == reference[r:25]:
                offset = str(r)
                break
        found.append(offset)
    return found


def visible_peaks(folder, row1, row2):
    """The brightest colour that shows in rows row1-row2 of each capture: ink of non-blank
    cells, both halves of a half block, the background of blanks."""
    peaks = []
    for grid in captures(folder):
        best = 0
        for row in grid[row1 - 1:row2]:
            for ch, fg, bg in row:
                shown = [bg] if ch == " " else [fg, bg] if ch == "\u2580" else [fg]
                best = max([best] + [brightness(c) for c in shown])
        peaks.append(best)
    return peaks


def differences(path_a, path_b):
    """The cells, as seen, in which two captures differ: row, column and both versions."""
    with open(path_a, encoding="utf-8", errors="replace") as f:
        a = parse(f.read())
    with open(path_b, encoding="utf-8", errors="replace") as f:
        b = parse(f.read())
    found = []
    for r in range(max(len(a), len(b))):
        for c in range(WIDTH):
            ca = a[r][c] if r < len(a) else None
            cb = b[r][c] if r < len(b) else None
            if ca != cb:
                found.append("%d:%d %s/%s" % (r + 1, c + 1, ca, cb))
    return found


def main(argv):
    if argv[1] == "diff":  # CAPTURE_A CAPTURE_B: exit status 1 and the cells if they differ
        found = differences(argv[2], argv[3])
        print("\n".join(found[:10]))
        sys.exit(1 if found else 0)
    if argv[1] == "offsets":  # FOLDER REFERENCE
        print(" ".join(slide_offsets(argv[2], argv[3])))
        return
    if argv[1] == "peaks":  # FOLDER ROW1 ROW2
        print(" ".join(map(str, visible_peaks(argv[2], int(argv[3]), int(argv[4])))))
        return
    if argv[1] == "track":  # FOLDER ROW COL CHAR
        print(" ".join(map(str, track(argv[2], int(argv[3]), int(argv[4]), argv[5]))))
        return
    if argv[1] == "article":  # DATFILE KEY NUMBER
        print(article_line(argv[2], argv[3], int(argv[4])))
        return
    path, command, args = argv[1], argv[2], argv[3:]
    with open(path, encoding="utf-8", errors="replace") as f:
        grid = parse(f.read())

    def cell(row, col):  # 1-based, as the console counts
        return grid[row - 1][col - 1]

    if command == "text":  # ROW COL LEN
        row, col, n = map(int, args)
        print("".join(cell(row, c)[0] for c in range(col, col + n)))
    elif command == "row":  # ROW: the whole row, trailing blanks cut
        print("".join(c[0] for c in grid[int(args[0]) - 1]).rstrip())
    elif command == "fg" or command == "bg":  # ROW COL
        c = cell(int(args[0]), int(args[1]))
        print("%d,%d,%d" % (c[1] if command == "fg" else c[2]))
    elif command == "fgset":  # ROW1 ROW2: distinct foregrounds of non-blank cells
        r1, r2 = int(args[0]), int(args[1])
        found = sorted({c[1] for r in grid[r1 - 1:r2] for c in r if c[0] != " "})
        print(" ".join("%d,%d,%d" % f for f in found))
    elif command == "peak":  # ROW1 ROW2: brightest foreground of any non-blank cell
        r1, r2 = int(args[0]), int(args[1])
        values = [brightness(c[1]) for r in grid[r1 - 1:r2] for c in r if c[0] != " "]
        print(max(values) if values else 0)
    elif command == "pixels":  # ROW1 ROW2: distinct colours of half-block cells
        r1, r2 = int(args[0]), int(args[1])
        found = {x for r in grid[r1 - 1:r2] for c in r if c[0] in "\u2580 " for x in (c[1], c[2])
                 if c[0] == "\u2580" or x == c[2]}
        found.discard((0, 0, 0))
        print(len(found), max((brightness(x) for x in found), default=0))
    elif command == "rows":
        print(len(grid))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
