"""Reads the files that the writer under test saves with Pillow, an
independent BMP reader, and compares every pixel with the picture's own list.

usage: check_bmp.py WRITER   (WRITER FILE WIDTH HEIGHT saves and lists pixels)
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def check(writer, folder, width, height):
    path = os.path.join(folder, "picture %dx%d.ico" % (width, height))
    listed = subprocess.run([writer, path, str(width), str(height)], check=True,
                            capture_output=True, text=True).stdout.split("\n")
    expected = {}
    for line in filter(None, listed):
        x, y, r, g, b = map(int, line.split())
        expected[(x, y)] = (r, g, b)
    assert len(expected) == width * height, "the writer listed %d pixels" % len(expected)

    with Image.open(path) as image:
        assert image.format == "BMP", image.format
        assert image.size == (width, height), image.size
        rgb = image.convert("RGB")
        wrong = [(xy, rgb.getpixel(xy), want) for xy, want in expected.items()
                 if rgb.getpixel(xy) != want]
    assert not wrong, "%d pixels differ, first: %s" % (len(wrong), wrong[:3])
    print("%d x %d: %d pixels agree" % (width, height, len(expected)))


def main():
    writer = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        for width, height in [(5, 3), (37, 11), (1, 1)]:
            check(writer, folder, width, height)


if __name__ == "__main__":
    main()
