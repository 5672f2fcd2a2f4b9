#!/usr/bin/env bash
# The real program on a desktop scaled by 1.5 (QT_SCREEN_SCALE_FACTORS), in
# a real X server with room for it: the window stays at its designed place
# and its drawing area shows the whole picture at two screen pixels for each
# of its pixels, with no band of window colour beside it.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb 2560x1600
cd "$work"
QT_SCREEN_SCALE_FACTORS=1.5 "$exe" &
ppid=$!
win=$(window Form1)
[ -n "$win" ] || fail "no visible window captioned Form1"
read -r x y < <(corner "$win")
[ "$x $y" = "362 192" ] || fail "the window is at $x,$y, not at 241,128 times 1.5"
width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')

# Across the middle of the window the picture runs from its left edge to its
# right edge: 866 picture pixels, the last one cut short by at most one
# screen pixel. Down its middle (among the bars' white lines) it runs 550
# picture pixels, the same way.
across="" down=""
filled() {
    across=$(runs '#FFFFFF' "${width}x1+$x+$((y + 600))")
    down=$(runs '#FFFFFF' "1x1200+$((x + 800))+$y")
    [ "$across" = "$width " ] && [ "$width" -ge 1731 ] && [ "$width" -le 1732 ] &&
        [[ " $down" == *" 1100 "* || " $down" == *" 1099 "* ]]
}
retry filled || fail "white runs across '$across' (window $width wide), down '$down'"
shot 1-scaled
konec
echo "ok: at 1.5 the window keeps its place and the picture fills the drawing area at 2 screen pixels each"
