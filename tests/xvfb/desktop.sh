#!/usr/bin/env bash
# The installed program at home on a desktop, in a real X server set to
# 144 dots per inch and with a Czech session:
# - "&Barva" opens Qt's colour dialog, in Czech ("Vybrat barvu");
# - the shape dialog and the "Jenom test" box belong to the main window
#   (WM_TRANSIENT_FOR) and stay above it when the main window is clicked;
# - the window's bars follow the desktop's 1.5, and the picture shows whole
#   at one screen pixel for each of its pixels (the whole number not above
#   1.5): a stamped rectangle's outline is one screen pixel on each side.
# usage: desktop.sh CMAKE BUILD-FOLDER
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
cmake=$1 build=$2

source "$(dirname "$0")/lib.sh"

# The program as a user gets it: installed, started from its installed path.
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
exe="$work/prefix/bin/razitko"
[ -x "$exe" ] || fail "the install holds no $exe"

# A large screen, as a 150% desktop's is. The server
# keeps its resources (the dpi set below) when its last client leaves.
start_xvfb 2560x1600

# The window's size, and the drawing area's first screen pixel: the white
# picture's, in the window.
measure() {
    win=$(window Form1)
    [ -n "$win" ] || fail "no visible window captioned Form1"
    read -r x y < <(corner "$win")
    read -r w h < <(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    retry found || fail "no whole white picture of 866 x 550 in the window ${w}x$h"
}
found() {
    import -window root -crop "${w}x$h+$x+$y" +repage "$work/window.png"
    read -r ax ay < <(picture find "$work/window.png")
}

# The program in a Czech session.
czech() {
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=cs_CZ.UTF-8 "$exe" &
    ppid=$!
}
own_home
cd "$home"

# The bars (menu, tool and status bar) at 1: as high as the desktop's font
# makes the menu bar (67 with DejaVu Sans, 70 with Nimbus Sans).
echo "Xft.dpi: 96" | xrdb -nocpp -merge
czech
measure
bars=$((h - 550))
konec

echo "Xft.dpi: 144" | xrdb -nocpp -merge
xrdb -query | grep -q 'Xft.dpi:.*144' || fail "the X server did not take Xft.dpi"

# The window a window is transient for, as a number; empty for none.
owner() { xprop -id "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true; }
# Checks that window $1 belongs to the main window and stays above it after
# a click on the main window's tool bar.
belongs() {
    local what=$1 w=$2
    [ "$(owner "$w")" = "$(printf '0x%x' "$win")" ] || fail "$what is not transient for the main window"
    xdotool mousemove $((x + 400)) $((ay - 20)) click 1
    # xwininfo lists the screen's windows from the top down.
    local order top below
    order=$(xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tr -d ' ')
    top=$(grep -n -x "$(printf '0x%x' "$w")" <<<"$order" | cut -d: -f1)
    below=$(grep -n -x "$(printf '0x%x' "$win")" <<<"$order" | cut -d: -f1)
    [ -n "$top" ] && [ -n "$below" ] && [ "$top" -lt "$below" ] ||
        fail "$what is not above the main window after a click on it"
}

czech
measure
ax=$((x + ax)) ay=$((y + ay))
# The bars at 1.5 times their height at 1, within the two screen pixels that
# rounding their parts may give.
[ $((2 * (h - 550) - 3 * bars)) -ge -4 ] && [ $((2 * (h - 550) - 3 * bars)) -le 4 ] ||
    fail "the bars are $((h - 550)) high, not 1.5 times $bars"

# 1. Qt's own dialog speaks the session's language.
xdotool windowfocus --sync "$win"
xdotool key alt+b
colour=$(window "Vybrat barvu")
[ -n "$colour" ] || fail "Barva opened no colour dialog captioned Vybrat barvu"
shot 1-colour
xdotool windowfocus --sync "$colour"
xdotool key Escape
gone "Vybrat barvu"

# 2. The shape dialog: a press on the drawing area at picture point 300,200.
xdotool mousemove $((ax + 300)) $((ay + 200)) click 1
shape=$(window Form2)
[ -n "$shape" ] || fail "a left click opened no shape dialog"
belongs "the shape dialog" "$shape"
shot 2-shape
# The rectangle (second entry), DX 40, DY 30, Ok.
xdotool windowfocus --sync "$shape"
rectangle_by_keys 40 30
gone Form2

# Its outline spans picture pixels 280..319 across and 185..214 down. The
# black runs across the middle row and down the middle column, in screen
# pixels, must all be as long as one picture pixel at the desktop's scale.
across="" down=""
outline_even() {
    across=$(runs '#000000' "120x1+$((ax + 270))+$((ay + 200))")
    down=$(runs '#000000' "1x80+$((ax + 300))+$((ay + 175))")
    [ "$across" = "1 1 " ] && [ "$down" = "1 1 " ]
}
retry outline_even ||
    fail "the outline is not 1 screen pixel on each side: across '$across', down '$down'"
shot 3-rectangle

# 3. The context menu's "Test 1": its message box belongs to the main window.
xdotool mousemove $((ax + 500)) $((ay + 300)) click 3
retry popup >/dev/null || fail "a right click opened no context menu"
xdotool key Down Return
box=$(window razitko)
[ -n "$box" ] || fail "Test 1 showed no box captioned razitko"
belongs "the message box" "$box"
shot 4-box
xdotool windowfocus --sync "$box"
xdotool key Return
gone razitko

# "&Konec" ends the program with exit code 0.
konec
echo "ok: Czech colour dialog, shape dialog and box owned by the main window, bars at 1.5 and a 1-pixel outline at 144 dpi"
