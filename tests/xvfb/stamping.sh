#!/usr/bin/env bash
# The real program in a real X server, stamping with real input:
# - a left click on the drawing area opens "Form2" at 277,129; the keyboard
#   picks "Čtverec/Obdélník" and types 101 and 40; Enter on "Ok" closes it
#   and the rectangle 100 x 40 appears centred on the clicked point;
# - a second click opens it again with the focus on "Ok"; the drop-down,
#   opened with Alt+Down, gives "Kruh/Elipsa"; Esc leaves the dialog open;
#   Space on "Ok" stamps the ellipse in the same box around the new point;
# - a third click with 12a for DX shows the error box and draws nothing;
# - a fourth with a 40-letter DX shows a box that grows with the text.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb

# The screen into $work/screen.png (and the shots folder, if asked for).
screen() {
    import -window root "$work/screen.png"
    [ -z "$shots" ] || cp "$work/screen.png" "$shots/$1.png"
}
# The colour of drawing-area pixel ($1, $2) on the last screen.
pixel() {
    convert "$work/screen.png" -crop "1x1+$((ax + $1))+$((ay + $2))" -depth 8 txt:- |
        tail -1 | grep -o '#[0-9A-F]\{6\}'
}
# Each argument "x,y,#RRGGBB" holds on the screen now; otherwise $bad says
# which does not.
holds() {
    local p px py want got
    screen "$what"
    for p in "$@"; do
        IFS=, read -r px py want <<<"$p"
        got=$(pixel "$px" "$py")
        [ "$got" = "$want" ] || { bad="pixel $px,$py is $got, not $want"; return 1; }
    done
}
# Waits until each argument "x,y,#RRGGBB" after the first (the step's name)
# holds on the screen, once it has been repainted.
expect() {
    what=$1 bad=""
    shift
    retry holds "$@" || fail "$what: $bad"
}

# Clicks drawing-area point ($1, $2) and gives the shape dialog the keyboard
# (there is no window manager to do it).
open_dialog() {
    xdotool mousemove $((ax + $1)) $((ay + $2)) click 1
    dialog=$(window Form2)
    [ -n "$dialog" ] || fail "no shape dialog after a click at $1,$2"
    xdotool windowfocus --sync "$dialog"
}

cd "$work"
start_program

# 1. A rectangle, the dialog filled from the keyboard.
open_dialog 300 200
read -r dx dy < <(corner "$dialog")
[ "$dx $dy" = "277 129" ] || fail "the dialog is at $dx,$dy, not 277,129"
rectangle_by_keys 101 40
gone Form2
B='#000000' W='#FFFFFF'
expect 1-rectangle 250,180,$B 349,180,$B 250,219,$B 349,219,$B 300,180,$B 250,200,$B \
    300,219,$B 349,200,$B 350,180,$W 349,220,$W 249,200,$W 300,200,$W 300,181,$W

# 2. The focus is back on Ok; the list's drop-down picks the ellipse.
open_dialog 600 300
open_popup shift+Tab alt+Down
xdotool key Up Return # the entry above the rectangle
retry no_popup || fail "the list stayed open"
# Esc does not close the dialog: Tab and Space then reach "Ok" and stamp the
# ellipse checked below, which they could not once it had closed.
xdotool key Escape Tab
[ -n "$(window Form2)" ] || fail "Esc closed the dialog"
screen 2-dialog
xdotool key space
gone Form2
expect 2-ellipse 599,280,$B 600,280,$B 599,319,$B 600,319,$B 550,299,$B 550,300,$B \
    649,299,$B 649,300,$B 600,300,$W 551,281,$W 600,279,$W 650,300,$W
expect 2-rectangle-kept 250,180,$B 300,200,$W

# The rightmost column of ink in the upper part of box $1 (where its text
# stands, above the button), after checking that the whole box is on the
# 1280 x 1024 screen.
text_end() {
    local bx by bw bh
    read -r bx by < <(corner "$1")
    read -r bw bh < <(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    [ "$bx" -ge 0 ] && [ "$by" -ge 0 ] && [ $((bx + bw)) -le 1280 ] && [ $((by + bh)) -le 1024 ] ||
        fail "the box $bw x $bh at $bx,$by is not whole on the screen"
    import -window "$1" "$work/box.png"
    "${PYTHON3:-python3}" - "$work/box.png" <<'PY'
import sys
from PIL import Image
box = Image.open(sys.argv[1]).convert("RGB")
w, h = box.size
paper = box.getpixel((w - 2, 2))
print(max((x for x in range(w) for y in range(h * 2 // 5)
           if box.getpixel((x, y)) != paper), default=-1))
PY
}

# 3. No integer: the error box, nothing drawn.
open_dialog 450 100
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab # Ok, list, Cancel, DY, DX
xdotool type 12a
xdotool key Tab Tab Tab Tab # DY, Cancel, list, Ok
xdotool key Return
gone Form2
box=$(window razitko)
[ -n "$box" ] || fail "no error box captioned razitko"
screen 3-error
short=$(text_end "$box")
xdotool windowfocus --sync "$box"
xdotool key Return
gone razitko
expect 3-nothing-drawn 400,80,$W 499,80,$W 450,80,$W 400,100,$W

# 4. A long DX is quoted whole: the box grows with its text (37 more
# characters take far more than 150 pixels), on the screen.
open_dialog 450 100
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a # Ok, list, Cancel, DY, DX
xdotool type -- abcdefghijklmnopqrstuvwxyzabcdefghijklmn
xdotool key Tab Tab Tab Tab Return
gone Form2
box=$(window razitko)
[ -n "$box" ] || fail "no error box for the long DX"
screen 4-long-error
long=$(text_end "$box")
[ "$long" -ge $((short + 150)) ] || fail "the long message ends at x $long, the short one at $short"
xdotool windowfocus --sync "$box"
xdotool key Return
gone razitko

echo "ok: rectangle and ellipse stamped from the keyboard, list and Esc, 12a and a long DX reported whole"
