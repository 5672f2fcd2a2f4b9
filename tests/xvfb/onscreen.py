"""What pointer.py and marker.py share: waiting, real input through xdotool,
the program as AT-SPI shows it, and the picture as the screen shows it."""
import subprocess
import sys
import time

import pyatspi
from PIL import ImageChops, ImageGrab

WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def readout_text(x, y):
    """What the status bar's readout shows for picture pixel (x, y)."""
    return "[%d, %d]" % (x, y)


def fail(what):
    print("FAIL: %s" % what, file=sys.stderr)
    sys.exit(1)


def wait(condition, what, limit=20):
    """Waits until condition() gives something true, checked every tenth of a
    second, and returns it; fails with `what` (a string, or a function giving
    one) after `limit` seconds."""
    end = time.monotonic() + limit
    while True:
        got = condition()
        if got:
            return got
        if time.monotonic() > end:
            fail(what() if callable(what) else what)
        time.sleep(0.1)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout


def find(node, role, name=None):
    """The first node below `node` (itself included) with the role (a
    pyatspi.ROLE_* constant: AT-SPI's words for a role change between
    versions, 2.46's "push button" is 2.56's "button") and name."""
    if node is None:
        return None
    if node.getRole() == role and (name is None or node.name == name):
        return node
    for child in node:
        found = find(child, role, name)
        if found is not None:
            return found
    return None


class Program:
    """The program at PATH as AT-SPI shows it, on platform x11 (no window
    manager: its windows are given the keys here) or wayland."""

    def __init__(self, path, platform):
        self.platform = platform
        self.app = wait(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                      if a is not None and a.description == path), None),
                        "the program is not on the accessibility bus")
        self.bar = wait(lambda: find(self.app, pyatspi.ROLE_STATUS_BAR), "no status bar")

    def readout(self):
        return self.bar.name

    def dialog_shown(self):
        d = find(self.app, pyatspi.ROLE_DIALOG, "Form2")
        return d is not None and d.getState().contains(pyatspi.STATE_SHOWING)

    def give_keys(self, caption):
        """On X11, the keyboard to the window captioned `caption`."""
        if self.platform == "x11":
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^%s$" % caption], capture_output=True, text=True)
            if not found.stdout.split():
                fail("no window captioned %s" % caption)
            xdotool("windowfocus", "--sync", found.stdout.split()[0])

    def stamp(self, keys):
        """With the shape dialog just opened: gives it the keys, sends `keys`
        (lists of xdotool arguments) and waits until it has closed."""
        wait(self.dialog_shown, "no shape dialog came up")
        self.give_keys("Form2")
        for k in keys:
            xdotool(*k)
        wait(lambda: not self.dialog_shown(), "the shape dialog stayed open")
        self.give_keys("Form1")


def rectangle_keys(dx, dy, first):
    """The keys that fill the shape dialog with the rectangle DX x DY and
    choose Ok: from its first opening (the focus on the list), or from a
    later one (the focus on Ok, the list kept)."""
    if first:
        return [["key", "Down", "Down", "Tab", "Tab"], ["type", dx], ["key", "Tab"],
                ["type", dy], ["key", "shift+Tab", "shift+Tab", "Return"]]
    return [["key", "Tab", "ctrl+a"], ["type", dx], ["key", "Tab", "ctrl+a"], ["type", dy],
            ["key", "shift+Tab", "shift+Tab", "Return"]]


SCREEN = [int(v) for v in xdotool("getdisplaygeometry").split()]


def park():
    """The pointer to the screen's bottom-right corner, away from the
    window: weston draws it into what the screen shows."""
    xdotool("mousemove", SCREEN[0] - 1, SCREEN[1] - 1)


def screen(box=None):
    return ImageGrab.grab(bbox=box).convert("RGB")


def longest_white(colours):
    best, start = (0, 0), None
    for i, c in enumerate(list(colours) + [None]):
        if c == WHITE and start is None:
            start = i
        elif c != WHITE and start is not None:
            best, start = max(best, (i - start, start)), None
    return best[1], best[0]


def find_picture():
    """(x0, y0, w, h, k) of the white picture on the screen, at k screen
    pixels for each of its pixels (the last row and column may be cut short
    by less than k): the longest white run across the screen, and the
    longest down its middle. Waits for it."""
    def whole():
        shot = screen()
        pixels = shot.load()
        width, height = shot.size
        best = (0, 0, 0)
        for y in range(0, height, 8):
            x, length = longest_white(pixels[i, y] for i in range(width))
            best = max(best, (length, x, y))
        length, x, _ = best
        if length < 866:
            return None
        top, down = longest_white(pixels[x + length // 2, j] for j in range(height))
        return (x, top, length, down) if down >= 550 else None

    x0, y0, w, h = wait(whole, "no white picture on the screen")
    k = (w + 865) // 866
    if not (866 * k - k < w <= 866 * k and 550 * k - k < h <= 550 * k):
        fail("the picture shows %dx%d screen pixels, no whole factor of 866x550" % (w, h))
    return x0, y0, w, h, k


def black_in(box):
    """The black screen pixels in `box` (left, top, right, bottom): their
    bounding box, relative to the box, and their number."""
    shot = screen(box)
    black = None
    for band in shot.split():
        zero = band.point(lambda v: 255 if v == 0 else 0)
        black = zero if black is None else ImageChops.multiply(black, zero)
    return black.getbbox(), black.histogram()[255]
