#!/usr/bin/env bash
# The real program in a real X server, started from the root folder: the
# window "Form1" at its place, the drawing area's first and last pixels
# white, and "&Konec" chosen with real keys (Alt+S, K) ending the program
# with exit code 0. Started again with Qt's own command-line options, which
# would fail the start or change the window if they were read, it shows the
# same window, pixel for pixel, and ends the same way.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb
xdotool mousemove 0 0 # off the window: no pointer position in the status bar

# The window's pixels on the screen, into file $1.
grab() {
    local w h
    read -r w h < <(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
    import -window root -crop "${w}x$h+$x+$y" -depth 8 "rgb:$1"
}

cd / # any working directory will do
start_program
[ "$x" = 241 ] && [ "$y" = 128 ] || fail "window at $x,$y, not 241,128"
[ "$(pixel_at "$x" "$ay")" = "#FFFFFF" ] || fail "first pixel of the drawing area is not white"
[ "$(pixel_at $((x + 865)) $((ay + 549)))" = "#FFFFFF" ] || fail "last pixel of the drawing area is not white"
[ "$(pixel_at "$x" $((ay - 1)))" != "#FFFFFF" ] || fail "the tool bar is white"
grab "$work/plain.rgb"
konec

start_program -platform no-such-platform -reverse -title Other -geometry 300x200+10+10
[ "$x $y" = "241 128" ] || fail "with options, the window is at $x,$y, not 241,128"
grab "$work/options.rgb"
cmp -s "$work/plain.rgb" "$work/options.rgb" || fail "with options, the window looks different"
konec
echo "ok: window Form1 at 241,128, drawing area white, command line not read, Konec ends with 0"
