"""Presses on the program's picture with the real pointer, one after another,
each checked on the screen and in the readout.

usage: pointer.py PROGRAM-PATH SCALE PLATFORM KIND X Y
PLATFORM is x11 (no window manager) or wayland. KIND says which screen
pixels are pressed around picture pixel X,Y, whose square is k x k screen
pixels at the factor k the picture shows at:
- block: every screen pixel of the square, and one beside each of its sides;
- corners: the screen pixels on either side of the square's top-left corner
  and of its bottom-right one.
Each press first moves the pointer there: the status bar must then read the
picture pixel whose square holds that screen pixel, (x div k, y div k)
counted from the picture's first screen pixel. The press opens the shape
dialog; Ok (the rectangle, DX 10, DY 10, typed the first time) stamps a
rectangle centred on the pressed picture pixel, which must show exactly
there: columns x-5 and x+4, rows y-5 and y+4, all black, nothing else. The
tool bar's Novy then clears the picture for the next press. Exits 1 with
what differs.
"""
import sys

from onscreen import (Program, black_in, find_picture, park, readout_text, rectangle_keys, wait,
                      xdotool)

path, scale, platform, kind = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
px, py = int(sys.argv[5]), int(sys.argv[6])
where = "at %s on %s" % (sys.argv[2], platform)

program = Program(path, platform)
x0, y0, w, h, k = find_picture()
if kind == "block":
    presses = [(px * k + i, py * k + j) for j in range(k) for i in range(k)]
    presses += [(px * k - 1, py * k), (px * k + k, py * k + k - 1), (px * k + k - 1, py * k - 1),
                (px * k, py * k + k)]
else:
    presses = [(px * k - 1, py * k - 1), (px * k, py * k), (px * k + k - 1, py * k + k - 1),
               (px * k + k, py * k + k)]

first = True
for dx, dy in presses:
    x, y = dx // k, dy // k
    xdotool("mousemove", x0 + dx, y0 + dy)
    text = readout_text(x, y)
    wait(lambda: program.readout() == text,
         lambda: "%s, pointer at screen pixel %d,%d of the picture: the readout is %r, not %r"
         % (where, dx, dy, program.readout(), text))
    xdotool("click", 1)
    program.stamp(rectangle_keys(10, 10, first))
    first = False
    park()
    outline = ((x - 5) * k, (y - 5) * k, (x + 5) * k, (y + 5) * k)
    picture = (x0, y0, x0 + w, y0 + h)
    wait(lambda: black_in(picture) == (outline, 36 * k * k),
         lambda: "%s, a press at screen pixel %d,%d (picture pixel %d,%d): the black pixels lie in"
         " %s, %d of them, not the outline %s" % ((where, dx, dy, x, y) + black_in(picture) +
                                                    (outline,)))
    # Novy, the tool bar's first button, just above the picture.
    xdotool("mousemove", x0 + round(11 * scale), y0 - round(16 * scale), "click", 1)
    park()
    wait(lambda: black_in(picture)[1] == 0, "%s: Novy left the stamp on the picture" % where)
    print("screen pixel %d,%d: picture pixel %d,%d" % (dx, dy, x, y))
print("ok: %d presses %s, the picture at %d screen pixels each" % (len(presses), where, k))
