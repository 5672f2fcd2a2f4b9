"""The stamped picture on a compositor's screen, for wayland.sh and sway.sh:
  picture.py find SHOT           prints "X Y", the top-left pixel of the white
                                 area exactly 866 x 550 on the screen shot;
  picture.py check SHOT X Y      the 866 x 550 pixels at X,Y of the shot are
                                 the picture as it should be;
  picture.py check FILE.bmp      the BMP file holds it.
The picture as it should be: white, with the outline of the rectangle
x 251..350, y 183..222 (101 x 41 centred on 301,203) in black."""
import re
import sys
from PIL import Image, ImageChops


def find(path):
    with Image.open(path) as screen:
        bands = [b.point(lambda v: 255 if v == 255 else 0) for b in screen.convert("RGB").split()]
    white = ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])
    w, h = white.size
    rows = white.tobytes()
    run = re.compile(rb"(?<!\xff)\xff{866}(?!\xff)")
    for y in range(1, h - 550):
        for m in run.finditer(rows, y * w, (y + 1) * w):
            x = m.start() - y * w
            column = bytes(rows[(y + i) * w + x] for i in range(-1, 551))
            if column[0] != 255 and column[-1] != 255 and column[1:-1] == b"\xff" * 550:
                print(x, y)
                return 0
    return 1


def expected(x, y):
    on_edge = (x in (251, 350) and 183 <= y <= 222) or (y in (183, 222) and 251 <= x <= 350)
    return (0, 0, 0) if on_edge else (255, 255, 255)


def check(path, at=None):
    with Image.open(path) as image:
        if at:
            x0, y0 = int(at[0]), int(at[1])
            image = image.crop((x0, y0, x0 + 866, y0 + 550))
        else:
            assert image.format == "BMP", image.format
        assert image.size == (866, 550), image.size
        pixels = image.convert("RGB").load()
    wrong = [(x, y) for y in range(550) for x in range(866) if pixels[x, y] != expected(x, y)]
    assert not wrong, "%d pixels differ from the rectangle on white, first %s: %s" % (
        len(wrong), wrong[0], pixels[wrong[0]])
    return 0


if __name__ == "__main__":
    sys.exit(find(sys.argv[2]) if sys.argv[1] == "find" else check(sys.argv[2], sys.argv[3:]))
