"""The keyboard's marker as the screen shows it, on white and on black.

usage: marker.py PROGRAM-PATH SCALE X Y
On X11 (no window manager). The pointer puts the keyboard's place on picture
pixel X-1,Y and leaves the window; Right moves the place to X,Y and shows the
marker: a black ring round the pixel's square inside a white ring, each w
screen pixels wide, w being the picture's factor k or the scale rounded,
whichever is more. Along the row and the column through the square's middle
the screen must show exactly that, a screen pixel beyond the rings included:
on the white picture, w black, the square (k white), w black, with white
beyond; then, once Enter has stamped rectangles 2, 4, 6, ... pixels wide
round X,Y until the picture is black well beyond the rings, w white, 2w + k
black, w white, with black beyond. At a scale of 2 and more the rings are at
least 2 screen pixels wide.
"""
import sys

from onscreen import (BLACK, WHITE, Program, fail, find_picture, park, readout_text, rectangle_keys,
                      screen, wait, xdotool)

path, scale, px, py = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
program = Program(path, "x11")
x0, y0, w, h, k = find_picture()
ring = max(k, round(scale))
if scale >= 2 and ring < 2:
    fail("at %s the rings would be %d screen pixel wide" % (sys.argv[2], ring))

# The keyboard's place from the pointer, then the pointer away.
xdotool("mousemove", x0 + (px - 1) * k + k // 2, y0 + py * k + k // 2)
wait(lambda: program.readout() == readout_text(px - 1, py), "the pointer did not reach the picture")
park()
program.give_keys("Form1")
xdotool("key", "Right")
wait(lambda: program.readout() == readout_text(px, py), "Right did not move the keyboard's place")


def runs(line):
    """The colours along `line` as (colour, length) runs, other colours as None."""
    out = []
    for c in line:
        c = c if c in (WHITE, BLACK) else None
        if out and out[-1][0] == c:
            out[-1][1] += 1
        else:
            out.append([c, 1])
    return [tuple(r) for r in out]


def seen(paper):
    """The runs along the row and the column through the square's middle, a
    screen pixel beyond the rings on each side, and what they should be."""
    reach = 2 * ring + 1
    left, top = x0 + px * k - reach, y0 + py * k - reach
    size = k + 2 * reach
    middle = (x0 + px * k + k // 2, y0 + py * k + k // 2)
    row = screen((left, middle[1], left + size, middle[1] + 1))
    column = screen((middle[0], top, middle[0] + 1, top + size))
    if paper == WHITE:
        want = [(WHITE, ring + 1), (BLACK, ring), (WHITE, k), (BLACK, ring), (WHITE, ring + 1)]
    else:
        want = [(BLACK, 1), (WHITE, ring), (BLACK, 2 * ring + k), (WHITE, ring), (BLACK, 1)]
    return runs(row.getdata()), runs(column.getdata()), want


def check(paper, name):
    found = [None]

    def right():
        found[0] = seen(paper)
        across, down, want = found[0]
        return across == want and down == want

    wait(right, lambda: "on %s at %s: across %s, down %s, not %s" % ((name, sys.argv[2]) + found[0]))


check(WHITE, "white")
# Black round the place: rectangles 2, 4, ... 2m pixels wide, each centred
# there, make the picture black from X-m,Y-m to X+m-1,Y+m-1.
m = -(-(2 * ring + 1) // k) + 1
for size in range(2, 2 * m + 1, 2):
    xdotool("key", "Return")
    program.stamp(rectangle_keys(size, size, size == 2))
check(BLACK, "black")
print("ok: at %s (picture at %d) the marker's rings are %d screen pixels wide, one showing on white"
      " and one on black" % (sys.argv[2], k, ring))
