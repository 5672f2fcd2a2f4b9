#!/usr/bin/env bash
# The real program on Wayland: weston runs in the test's own X server (its
# X11 back end shows its output in an X window and passes the X server's
# input on to its clients), and the program talks to weston alone:
# - it starts and shows its white picture;
# - a left press on the picture opens the shape dialog; keys pick the
#   rectangle, 101 x 41, and "Ok";
# - the rectangle appears exactly where it should, in the screen's pixels;
# - the save tool button opens the save dialog; the typed name is saved,
#   and the file holds the same pixels;
# - "&Konec" ends the program with code 0, the home folder untouched.
# weston places the windows itself, so they are found by what they show:
# the picture by its white 866 x 550 pixels, the dialogs by their captions
# in weston's list of what it shows.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb 1280x1024

trap 'weston_stop; cleanup' EXIT
# --debug lets weston-debug read the scene: which windows are shown.
weston_start 1280x1024 --debug

# What weston shows, window by window ("top-level window 'Form1' of ...").
scene() { timeout 10 weston-debug scene-graph 2>/dev/null; }
shown() { scene | grep -q "top-level window '$1'"; }
hidden() { ! shown "$1"; }
popup_shown() { scene | grep -q "role xdg_popup"; }

# The pointer is drawn into weston's output: it waits in the screen's
# bottom-right corner, which no part of the picture can reach, while the
# screen is read.
park() { xdotool mousemove 1279 1023; }

cat >"$work/find.py" <<'EOF'
"""Prints "X Y" of the top-left pixel of the white area exactly 866 x 550 on
the screen shot $1, or fails when there is none."""
import re
import sys
from PIL import Image, ImageChops

with Image.open(sys.argv[1]) as screen:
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
            sys.exit(0)
sys.exit(1)
EOF
# The picture as it should be: white, with the outline of the rectangle
# x 251..350, y 183..222 (101 x 41 centred on 301,203) in black. Checks the
# screen's 866 x 550 pixels at $2,$3 of shot $1, or the BMP file $1 alone.
cat >"$work/check.py" <<'EOF'
import sys
from PIL import Image

def expected(x, y):
    on_edge = (x in (251, 350) and 183 <= y <= 222) or (y in (183, 222) and 251 <= x <= 350)
    return (0, 0, 0) if on_edge else (255, 255, 255)

path = sys.argv[1]
with Image.open(path) as image:
    if len(sys.argv) > 2:
        x0, y0 = int(sys.argv[2]), int(sys.argv[3])
        image = image.crop((x0, y0, x0 + 866, y0 + 550))
    else:
        assert image.format == "BMP", image.format
    assert image.size == (866, 550), image.size
    pixels = image.convert("RGB").load()
wrong = [(x, y) for y in range(550) for x in range(866) if pixels[x, y] != expected(x, y)]
assert not wrong, "%d pixels differ from the rectangle on white, first %s: %s" % (
    len(wrong), wrong[0], pixels[wrong[0]])
EOF
python=${PYTHON3:-python3}
# Sets $ax $ay, the screen point of the picture's top-left pixel.
find_picture() {
    park
    import -window root "$work/screen.png"
    read -r ax ay < <("$python" "$work/find.py" "$work/screen.png")
}
# The screen shows exactly the stamped picture.
stamped() {
    park
    import -window root "$work/screen.png"
    "$python" "$work/check.py" "$work/screen.png" "$ax" "$ay" >"$work/check.out" 2>&1
}

own_home
cd "$out"
env -u DISPLAY QT_QPA_PLATFORM=wayland "$exe" &
ppid=$!
retry shown Form1 || fail "weston shows no window captioned Form1"
ax="" ay=""
retry find_picture || fail "no white picture of 866 x 550 on the screen"
shot 1-started

# 1. A left press on picture point 301,203 opens the shape dialog, which
# weston gives the keyboard; the rectangle, DX 101, DY 41, Ok.
xdotool mousemove $((ax + 301)) $((ay + 203)) click 1
retry shown Form2 || fail "a left press opened no shape dialog"
shot 2-shape
rectangle_by_keys 101 41
retry hidden Form2 || fail "Ok left the shape dialog open"

# 2. Exactly the rectangle appears.
retry stamped || fail "$(tail -1 "$work/check.out")"
shot 3-stamped

# 3. The save tool button, the second on the tool bar just above the
# picture; a typed name, Enter.
xdotool mousemove $((ax + 23 + 11)) $((ay - 29 + 2 + 11)) click 1
retry shown "Save As" || fail "the save button opened no save dialog"
shot 4-save
file="$out/obrazek.bmp"
xdotool type -- "$file"
xdotool key Return
retry hidden "Save As" || fail "Enter left the save dialog open"
retry test -s "$file" || fail "no file saved; the folder holds: $(ls -A "$out")"
"$python" "$work/check.py" "$file" || fail "the saved file is not the stamped picture"
retry stamped || fail "after saving: $(tail -1 "$work/check.out")"

# 4. "&Soubor", on the menu bar just above the tool bar, then K for
# "&Konec", ends the program.
xdotool mousemove $((ax + 15)) $((ay - 29 - 10)) click 1
retry popup_shown || fail "a click on Soubor opened no menu"
xdotool key k
expect_exit_0
left=$(find "$home" -mindepth 1)
[ -z "$left" ] || fail "the run left files in the home folder: $left"
echo "ok: started on weston, shape dialog on a left press, rectangle exact on screen and in the saved file"
