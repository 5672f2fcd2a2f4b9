#!/usr/bin/env bash
# The real program in a real X server, driven by real keys and clicks, with
# its home and configuration folders pointing at an empty folder:
# - "&Barva": a colour typed into the colour dialog, added to the custom
#   colours and confirmed;
# - a left click on the drawing area stamps a rectangle 101 x 41 in that
#   colour through the shape dialog;
# - "&Uložit": a name ending in .ico typed into the save dialog, Enter;
# - the file is a BMP of 866 x 550 whose pixels are those on screen;
# - after "&Konec" the home folder is still empty.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb

own_home
cd "$out"
start_program

xdotool windowfocus --sync "$win"
xdotool key alt+b
dialog=$(window "Select Color")
[ -n "$dialog" ] || fail "Barva opened no colour dialog"
xdotool windowfocus --sync "$dialog"
xdotool key alt+h ctrl+a
xdotool type '#12a4c8'
xdotool key alt+a # Add to Custom Colors
shot 1-colour
xdotool key Return
gone "Select Color"

xdotool mousemove $((x + 301)) $((ay + 203)) click 1
shape=$(window Form2)
[ -n "$shape" ] || fail "a left click opened no shape dialog"
# Rectangle (the second entry), DX 101, DY 41, then a click on Ok.
xdotool windowfocus --sync "$shape"
xdotool key Down Down Tab Tab
xdotool type 101
xdotool key Tab
xdotool type 41
read -r sx sy < <(corner "$shape")
shot 2-shape
xdotool mousemove $((sx + 168 + 37)) $((sy + 8 + 12)) click 1
gone Form2

xdotool windowfocus --sync "$win"
open_popup alt+s
xdotool key u
dialog=$(window "Save As")
[ -n "$dialog" ] || fail "Uložit opened no save dialog"
xdotool windowfocus --sync "$dialog"
# Plain letters: xdotool types a letter missing from the key map by remapping
# a key for a moment, which a busy machine can miss. The offscreen tests save
# under names with other letters.
file="$out/obrazek.ico"
xdotool type "$file"
shot 3-save
xdotool key Return
gone "Save As"
retry test -s "$file" || fail "no file saved; the folder holds: $(ls -A "$out")"

# The file must hold the pixels on the screen, once the area the dialog
# covered has been repainted.
cat >"$work/check.py" <<'EOF'
import sys
from PIL import Image

path, screen_path = sys.argv[1], sys.argv[2]
with open(path, "rb") as f:
    assert f.read(2) == b"BM", "the file is no BMP"
with Image.open(path) as image, Image.open(screen_path) as screen:
    assert image.format == "BMP" and image.size == (866, 550), (image.format, image.size)
    saved = list(image.convert("RGB").getdata())
    shown = list(screen.convert("RGB").getdata())
wrong = [i for i in range(len(saved)) if saved[i] != shown[i]]
assert not wrong, "%d pixels differ from the screen, first at %s" % (
    len(wrong), divmod(wrong[0], 866)[::-1])
pen = (0x12, 0xA4, 0xC8)
colours = set(saved)
assert colours <= {(255, 255, 255), pen}, "colours other than white and the pen: %s" % (
    colours - {(255, 255, 255), pen})
inked = [divmod(i, 866)[::-1] for i, p in enumerate(saved) if p == pen]
xs = sorted({x for x, _ in inked})
ys = sorted({y for _, y in inked})
# The outline around the pressed point (301, 203), about 101 x 41.
assert inked and 301 - 52 <= xs[0] < xs[-1] <= 301 + 52 and 203 - 22 <= ys[0] < ys[-1] <= 203 + 22, (
    "pen pixels: %d, x %s..%s, y %s..%s" % (len(inked), xs[:1], xs[-1:], ys[:1], ys[-1:]))
assert xs[-1] - xs[0] >= 99 and ys[-1] - ys[0] >= 39, "the outline is too small"
print("file: BMP 866 x 550, same pixels as the screen, outline of %d pixels in the pen colour, "
      "x %d..%d, y %d..%d" % (len(inked), xs[0], xs[-1], ys[0], ys[-1]))
EOF
same_as_screen() {
    import -window root -crop "866x550+$ax+$ay" -depth 8 "$work/screen.png" &&
        "${PYTHON3:-python3}" "$work/check.py" "$file" "$work/screen.png" >"$work/check.out" 2>&1
}
retry same_as_screen || fail "$(tail -1 "$work/check.out")"
cat "$work/check.out"
shot 4-saved

konec
left=$(find "$home" -mindepth 1)
[ -z "$left" ] || fail "the run left files in the home folder: $left"
echo "ok: colour confirmed, shape stamped in it, picture saved by typed name and checked, home folder untouched"
