#!/usr/bin/env bash
# The real program on scaled desktops, in a real X server with room for it,
# each way a desktop sets its scale: Xft.dpi 120 and 144 (as GNOME and KDE
# set 125% and 150%), QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS 1.5.
# - the window is at its designed place times the scale, and its bars (the
#   window less the picture) are the scale times their height at 1, as a
#   stock Qt program's are;
# - the drawing area shows the whole picture at one screen pixel for each of
#   its pixels (the largest whole factor not above the scale), with no band
#   of window colour beside it.
# Set RAZITKO_SHOTS to a folder to keep a screenshot of each.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb 2560x1600
cd "$work"

# Starts the program with the environment given, and sets $x $y (the
# window's corner), $w $h (its size) and $px $py (the picture's corner).
start() {
    env "$@" "$exe" &
    ppid=$!
    win=$(window Form1)
    [ -n "$win" ] || fail "$*: no visible window captioned Form1"
    read -r x y < <(corner "$win")
    read -r w h < <(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    retry found || fail "$*: no whole white picture of 866 x 550 in the window ${w}x$h"
}
found() {
    import -window root -crop "${w}x$h+$x+$y" +repage "$work/window.png"
    read -r px py < <(picture find "$work/window.png")
}

start QT_SCALE_FACTOR=1
bars=$((h - 550))
konec

for row in "Xft.dpi:120 1.25" "Xft.dpi:144 1.5" "QT_SCALE_FACTOR=1.5 1.5" "QT_SCREEN_SCALE_FACTORS=1.5 1.5"; do
    set=${row% *} scale=${row#* }
    dpi=96
    how=("$set")
    case "$set" in Xft.dpi:*) dpi=${set#Xft.dpi:} how=(-u QT_SCALE_FACTOR) ;; esac
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
    start "${how[@]}"
    shot "scale-${row// /-}"
    read -r want_x want_y < <(awk -v s="$scale" 'BEGIN { printf "%d %d\n", 241 * s + 0.5, 128 * s + 0.5 }')
    [ "$x $y" = "$want_x $want_y" ] || fail "$row: the window is at $x,$y, not at 241,128 times $scale"
    # The bars' height is a sum of rounded parts: within two screen pixels.
    awk -v b="$((h - 550))" -v one="$bars" -v s="$scale" 'BEGIN { d = b - one * s; exit !(d >= -2 && d <= 2) }' ||
        fail "$row: the bars are $((h - 550)) high, not $scale times $bars"
    [ "$px" = 0 ] && [ "$w" = 866 ] ||
        fail "$row: the picture is at $px,$py of the window ${w}x$h, not filling its width"
    konec
    echo "$row: window ${w}x$h at $x,$y, bars $((h - 550)) high (at 1: $bars), picture at 1 screen pixel each"
done
echo "ok: at each desktop scale the interface follows it and the picture shows whole at a whole factor"
