#!/usr/bin/env python3
"""Draws the application icon for the hicolor sizes from 48 pixels up, each at
its own size, as XPM files beside this script. Run by hand when the motif
changes; the build only reads the files it wrote. The 32-pixel icon is the
program's own (resources/icon.xpm) and the 16, 22 and 24-pixel ones are drawn
by hand: at those sizes every pixel is placed, not computed.

The motif is the one of the 32-pixel icon, laid out on a 32-unit grid: a
stamp (handle, neck, block, plate) standing in a red ring. Each part is a
rectangle whose edges are rounded to whole pixels and whose outline is a whole
number of pixels thick, so the picture stays crisp at every size.

usage: draw_icons.py
"""
import os

PALETTE = {".": "None", "d": "#808080", "g": "#C0C0C0", "k": "#000000",
           "m": "#800000", "r": "#FF0000"}
SIZES = (48, 64, 128, 256)


def draw(n):
    s = n / 32
    pix = [["."] * n for _ in range(n)]
    thin = max(1, round(s))

    def px(u):
        return round(u * s)

    def rect(x0, y0, x1, y1, fill, outline=None):
        a, b, c, d = px(x0), px(y0), px(x1), px(y1)
        for y in range(b, d):
            for x in range(a, c):
                edge = min(x - a, c - 1 - x, y - b, d - 1 - y) < thin
                pix[y][x] = outline if outline and edge else fill

    # The ring: the rim of a filled ellipse, peeled off layer by layer so
    # that it is as connected as the ellipse itself.
    cx, cy, ax, ay = 16 * s, 23.25 * s, 14 * s, 6.75 * s
    inside = {(x, y) for y in range(n) for x in range(n)
              if ((x + 0.5 - cx) / ax) ** 2 + ((y + 0.5 - cy) / ay) ** 2 <= 1}
    core = inside
    for _ in range(max(1, round(2 * s))):
        core = {(x, y) for (x, y) in core
                if all(p in core for p in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))}
    for x, y in inside - core:
        pix[y][x] = "r"

    # The handle with its rounded top, the neck, the block and the plate,
    # each drawn over the one before, which reaches under it: the outline
    # between two parts is the upper edge of the lower one.
    rect(11, 3, 21, 7, "m")
    rect(13, 2, 19, 3, "m")
    rect(13, 7, 19, 8, "m")
    rect(14, 7, 18, 16, "m", "k")
    rect(8, 14, 24, 20, "d", "k")
    rect(6, 18, 26, 22, "g", "k")
    return ["".join(row) for row in pix]


def write(n, rows, path):
    used = sorted(set("".join(rows)))
    lines = ['"%d %d %d 1",' % (n, n, len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % row for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    with open(path, "w") as f:
        f.write("/* XPM */\nstatic const char* icon_%d[] = {\n%s\n};\n" % (n, "\n".join(lines)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for n in SIZES:
        write(n, draw(n), os.path.join(here, "razitko-%d.xpm" % n))


if __name__ == "__main__":
    main()
