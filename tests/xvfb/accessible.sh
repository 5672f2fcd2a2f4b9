#!/usr/bin/env bash
# What a screen reader sees, read through AT-SPI from a private session bus:
# - the main window is a frame named Form1; its drawing area is a focusable canvas,
#   named "Obrázek", holds the keys and tells the keyboard's place in its
#   description; the status bar is a status bar whose name is its message;
#   the tool buttons are named "Novy" and "Uložit";
# - the shape dialog is a modal dialog named Form2, whose two fields are
#   named "DX" and "DY" while their labels stay tied to no field;
# - the error box for a DX of "12a" is an alert named razitko whose static
#   text is the message.
# usage: accessible.sh PROGRAM (it runs itself again under its own bus)
set -euo pipefail
exe=$1
own_bus=yes
. "$(dirname "$0")/lib.sh"
check="${PYTHON3:-python3} -B $(cd "$(dirname "$0")" && pwd)/accessible.py" # -B: nothing written beside it
start_xvfb
own_accessibility_bus

cd "$work"
xdotool mousemove 0 0 # not over the drawing area: the keyboard starts at the centre
start_program
xdotool windowfocus --sync "$win"
xdotool key Right
$check main "$exe" || fail "the main window's tree"
xdotool key Return
dialog=$(window Form2)
[ -n "$dialog" ] || fail "Enter opened no shape dialog"
$check dialog "$exe" || fail "the shape dialog's tree"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
[ -n "$(window Form2)" ] || fail "Esc closed the dialog"
rectangle_by_keys 12a 40 # from the list, where the focus still is
gone Form2
box=$(window razitko)
[ -n "$box" ] || fail "no error box captioned razitko"
$check error "$exe" || fail "the error box's tree"
xdotool windowfocus --sync "$box"
xdotool key Return
gone razitko
konec
echo "ok: frame, drawing area, status bar, tool buttons, modal dialog, its fields and the error alert as a screen reader sees them"
