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
# - "&Konec" ends the program with code 0, the home folder untouched;
# - started again, a save into a pipe whose reader waits ends whole though
#   weston goes meanwhile.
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
picture check "$file" || fail "the saved file is not the stamped picture"
retry stamped || fail "after saving: $(tail -1 "$work/check.out")"

# 4. "&Soubor", on the menu bar just above the tool bar, then K for
# "&Konec", ends the program.
xdotool mousemove $((ax + 15)) $((ay - 29 - 10)) click 1
retry popup_shown || fail "a click on Soubor opened no menu"
xdotool key k
expect_exit_0
left=$(find "$home" -mindepth 1)
[ -z "$left" ] || fail "the run left files in the home folder: $left"

# 5. Started again, the picture saved into a pipe whose reader waits, and
# weston gone meanwhile: Qt ends the program with a failure code once the
# save has ended, and the reader gets the whole picture.
start_slow_reader "$out/pipe"
env -u DISPLAY QT_QPA_PLATFORM=wayland "$exe" &
ppid=$!
retry shown Form1 || fail "weston shows no window captioned Form1 the second time"
retry find_picture || fail "no white picture on the screen the second time"
xdotool mousemove $((ax + 23 + 11)) $((ay - 29 + 2 + 11)) click 1
retry shown "Save As" || fail "the save button opened no save dialog the second time"
xdotool type -- "$out/pipe"
xdotool key Return
retry test -e "$work/ready" || fail "the save did not wait on the pipe"
weston_stop
finish_slow_reader
size=$((54 + 866 * 550 * 4))
[ "$got" = "$size" ] || fail "with weston gone the reader got $got of $size bytes"
# Qt's own failure code: 1 from Qt 6.4, 255 from Qt 6.8.
[ "$code" != 0 ] || fail "with weston gone the exit code is 0"
echo "ok: started on weston, shape dialog on a left press, rectangle exact on screen and in the saved file; with weston gone a save into a pipe ends whole first"
