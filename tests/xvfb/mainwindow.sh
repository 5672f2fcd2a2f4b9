#!/usr/bin/env bash
# The real program in a real X server: the window "Form1" at its place, the
# drawing area's first and last pixels white, and "&Konec" chosen with real
# keys (Alt+S, K) ending the program with exit code 0.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb

cd "$work" # any working directory will do
start_program
[ "$x" = 241 ] && [ "$y" = 128 ] || fail "window at $x,$y, not 241,128"
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
[ "$(pixel "$x" "$ay")" = "#FFFFFF" ] || fail "first pixel of the drawing area is $(pixel "$x" "$ay")"
[ "$(pixel $((x + 865)) $((ay + 549)))" = "#FFFFFF" ] || fail "last pixel of the drawing area is not white"
[ "$(pixel "$x" $((ay - 1)))" != "#FFFFFF" ] || fail "the tool bar is white"

xdotool windowfocus --sync "$win"
xdotool key alt+s
sleep 0.3
xdotool key k
expect_exit_0
echo "ok: window Form1 at 241,128, drawing area white, Konec ends with 0"
