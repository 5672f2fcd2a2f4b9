#!/usr/bin/env bash
# The real program in a real X server, stamping with the keyboard alone:
# - the drawing area has the keys once the main window is active; the
#   keyboard's place starts at the picture's centre, the arrows move it by
#   one picture pixel, Ctrl with an arrow by ten, and it stays inside the
#   picture at every edge;
# - Enter opens the shape dialog and stamps centred on that place; a ring
#   shows the place on the screen but never in the saved file;
# - Shift+F10 and the menu key open the context menu at that place;
# - a pointer move over the drawing area takes the place to the pointer and
#   hides the ring.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb

own_home
cd "$out"
# The pointer away from the window: it never passes over the drawing area.
xdotool mousemove 0 0
start_program
xdotool windowfocus --sync "$win"

B='#000000' W='#FFFFFF'
# Each argument "x,y,#RRGGBB" (drawing-area pixels) holds on the screen now;
# otherwise $bad says which does not.
holds() {
    local p px py want got
    import -window root "$work/screen.png"
    for p in "$@"; do
        IFS=, read -r px py want <<<"$p"
        got=$(convert "$work/screen.png" -crop "1x1+$((ax + px))+$((ay + py))" -depth 8 txt:- |
            tail -1 | grep -o '#[0-9A-F]\{6\}')
        [ "$got" = "$want" ] || { bad="pixel $px,$py is $got, not $want"; return 1; }
    done
}
expect() {
    local what=$1
    bad=""
    shift
    retry holds "$@" || fail "$what: $bad"
    [ -z "$shots" ] || cp "$work/screen.png" "$shots/$what.png"
}
# Enter at the keyboard's place; the dialog's Ok (its focus since the last
# time) stamps with the values it keeps.
stamp_again() {
    xdotool key Return
    local d
    d=$(window Form2)
    [ -n "$d" ] || fail "Enter opened no shape dialog"
    xdotool windowfocus --sync "$d"
    xdotool key Return
    gone Form2
    xdotool windowfocus --sync "$win"
}
# The corner "X Y" of the menu that is up, relative to the drawing area.
menu_at() {
    local m mx my
    m=$(popup) || return 1
    read -r mx my < <(corner "$m")
    echo "$((mx - ax)) $((my - ay))"
}
# Sends the keys, checks that the context menu opens at drawing-area point
# $2,$3, and closes it with Esc.
menu_opens_at() {
    local keys=$1 where
    open_popup "$keys"
    where=$(menu_at)
    [ "$where" = "$2 $3" ] || fail "$keys opened the menu at $where, not at $2 $3"
    xdotool key Escape
    retry no_popup || fail "Esc left the menu open"
}

# 1. From the centre, 433,275: one right, ten down; Enter, a rectangle
# 21 x 11 (the dialog filled from the keyboard too).
xdotool key Right ctrl+Down
# The ring: black on the pixels around the place, white one further out.
expect 1-ring 433,285,$B 435,285,$B 434,284,$B 434,286,$B 432,285,$W 436,285,$W 434,285,$W
xdotool key Return
dialog=$(window Form2)
[ -n "$dialog" ] || fail "Enter opened no shape dialog"
xdotool windowfocus --sync "$dialog"
rectangle_by_keys 21 11
gone Form2
xdotool windowfocus --sync "$win"
# Rectangle(424, 280, 444, 290): columns 424 and 443, rows 280 and 289.
expect 1-rectangle 424,280,$B 443,280,$B 424,289,$B 443,289,$B 434,280,$B 423,280,$W 444,285,$W

# 2. The context menu at the place, by Shift+F10 and by the menu key.
menu_opens_at shift+F10 434 285
menu_opens_at Menu 434 285

# 3. The edges: far past the top-left corner it stops at 0,0; Enter there.
# More tens than the picture holds, across and up.
xdotool key $(printf 'ctrl+Left %.0s' $(seq 44)) $(printf 'ctrl+Up %.0s' $(seq 30)) Left Up
menu_opens_at shift+F10 0 0
stamp_again # Rectangle(-10, -5, 10, 5): row 4 and column 9 show
expect 3-top-left 0,4,$B 9,4,$B 9,0,$B 10,4,$W 0,5,$W
# Far past the bottom-right corner it stops at 865,549.
xdotool key $(printf 'ctrl+Right %.0s' $(seq 87)) $(printf 'ctrl+Down %.0s' $(seq 55)) Right Down
menu_opens_at Menu 865 549
stamp_again # Rectangle(855, 544, 875, 554): row 544 and column 855 show
expect 3-bottom-right 855,544,$B 865,544,$B 855,549,$B 854,544,$W 856,545,$W

# 4. The pointer takes the place: a move to 100,50 hides the ring; a key
# goes on from there.
xdotool mousemove $((ax + 100)) $((ay + 50))
expect 4-no-ring 864,549,$W 865,548,$W
xdotool mousemove 0 0 # off the window: the place stays where the pointer left it
xdotool key Right
stamp_again # Rectangle(91, 45, 111, 55)
expect 4-pointer 91,45,$B 110,54,$B 90,45,$W

# 5. Saved: exactly the four rectangles, no ring.
open_popup alt+s
xdotool key u
save=$(window "Save As")
[ -n "$save" ] || fail "Uložit opened no save dialog"
xdotool windowfocus --sync "$save"
file="$out/obrazek.bmp"
xdotool type "$file"
xdotool key Return
gone "Save As"
retry test -s "$file" || fail "no file saved"
"${PYTHON3:-python3}" - "$file" <<'PY' || fail "the saved picture is not the four rectangles"
import sys
from PIL import Image

def outline(l, t, r, b):
    return {(x, y) for x in range(l, r) for y in range(t, b) if x in (l, r - 1) or y in (t, b - 1)}

want = set()
for box in [(424, 280, 444, 290), (-10, -5, 10, 5), (855, 544, 875, 554), (91, 45, 111, 55)]:
    want |= {(x, y) for x, y in outline(*box) if 0 <= x < 866 and 0 <= y < 550}
with Image.open(sys.argv[1]) as image:
    assert image.size == (866, 550), image.size
    px = image.convert("RGB").load()
    black = {(x, y) for x in range(866) for y in range(550) if px[x, y] == (0, 0, 0)}
    other = {(x, y) for x in range(866) for y in range(550) if px[x, y] not in ((0, 0, 0), (255, 255, 255))}
assert not other, "pixels neither black nor white: %s" % sorted(other)[:5]
assert black == want, "extra %s, missing %s" % (sorted(black - want)[:5], sorted(want - black)[:5])
print("file: %d black pixels, exactly the four outlines" % len(black))
PY

konec
echo "ok: keyboard place from the centre, arrows, edges, Enter stamps, menus at the place, pointer takes over, file without ring"
