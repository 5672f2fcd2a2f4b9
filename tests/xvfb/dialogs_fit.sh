#!/usr/bin/env bash
# The real program's dialogs on small screens at large scales, under a real
# window manager (Debian's openbox) and without one, one start for each row:
# - the save dialog, the colour dialog and a message box lie, frame
#   included, inside the screen's free area;
# - the message box is centred on the free area, frame included;
# - the shape dialog's frame is at its designed place, 277,129 at the
#   desktop's scale, where it fits there, and inside the free area always;
# - each closes with the key a user would use (Esc, Enter, Tab to Cancel).
# usage: dialogs_fit.sh PROGRAM [ROW...], a row being SCREEN:SETTING[:nowm],
# SETTING QT_SCALE_FACTOR=2 or dpi=144 (Xft.dpi), nowm without openbox.
# Set RAZITKO_SHOTS to a folder to keep a screenshot of each dialog.
set -euo pipefail
exe=$1
shift
. "$(dirname "$0")/lib.sh"
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(1366x768:QT_SCALE_FACTOR=1 1366x768:QT_SCALE_FACTOR=1:nowm
    1024x768:QT_SCALE_FACTOR=2:nowm
    1024x768:QT_SCALE_FACTOR=1.5 1024x768:QT_SCALE_FACTOR=2
    1024x768:dpi=120 1024x768:dpi=144 1024x768:dpi=192
    1366x768:QT_SCALE_FACTOR=1.5 1366x768:QT_SCALE_FACTOR=2
    1366x768:dpi=120 1366x768:dpi=144 1366x768:dpi=192)

own_home
cd "$out"
# The message box's caption: the program file's name up to its first ".",
# after the first letter in lower case.
title=$(basename "$exe")
title=${title%%.*}
title=${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")

# The frame of window $1 on the screen, "X Y W H" (the client itself where
# no window manager frames it); fails while a window manager has not framed it.
frame_of() {
    local l=0 r=0 t=0 b=0 x y w h
    [ "$wm" = no ] || read -r l r t b < <(frame_extents "$1") || return 1
    read -r x y < <(corner "$1")
    read -r w h < <(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# Window $1's frame lies inside the free area: sets $fx $fy $fw $fh.
inside() {
    read -r fx fy fw fh < <(frame_of "$1") || return 1
    [ "$fx" -ge "$wx" ] && [ "$fy" -ge "$wy" ] && [ $((fx + fw)) -le $((wx + ww)) ] &&
        [ $((fy + fh)) -le $((wy + wh)) ]
}
# Window $1 is inside and centred on the free area, to two pixels (Qt places
# it in units of the scale).
centred() {
    inside "$1" || return 1
    local dx=$((2 * fx + fw - 2 * wx - ww)) dy=$((2 * fy + fh - 2 * wy - wh))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] # two pixels: a scale's rounding
}
# The shape dialog $1 inside, its frame at the designed place scaled by the
# dialog's own factor (its client is 248 wide at 1), wherever that fits.
designed() {
    inside "$1" || return 1
    local cw dx dy
    cw=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
    read -r dx dy < <(awk -v w="$cw" 'BEGIN { s = w / 248; printf "%d %d\n", 277 * s + 0.5, 129 * s + 0.5 }')
    if [ $((dx + fw)) -le $((wx + ww)) ] && [ $((dy + fh)) -le $((wy + wh)) ]; then
        [ $((fx - dx)) -ge -1 ] && [ $((fx - dx)) -le 1 ] && [ $((fy - dy)) -ge -1 ] &&
            [ $((fy - dy)) -le 1 ]
    fi
}
# Opens a dialog captioned $1 with the keys $2..., waits for it to settle by
# the test $check, keeps a shot, and closes it with $close; fails with what
# it found.
dialog() {
    local caption=$1 d
    shift
    xdotool windowfocus --sync "$win"
    "$@"
    d=$(window "$caption")
    [ -n "$d" ] || fail "$row: no window $caption"
    retry "$check" "$d" || fail "$row: $caption ${fw:-?}x${fh:-?}+${fx:-?}+${fy:-?} in ${ww}x$wh+$wx+$wy ($check)"
    shot "dialogs-$size-${setting//=/}-$wm-${caption// /}"
    xdotool windowfocus --sync "$d"
    xdotool key $close
    gone "$caption"
    echo "$row: $caption ${fw}x$fh+$fx+$fy"
}
save() { xdotool key alt+s && retry popup >/dev/null && xdotool key u; }
colour() { xdotool key alt+b; }
test_box() { # a right press on the picture opens the test menu; its first item
    xdotool mousemove $((x + 300)) $((y + 200)) click 3
    retry popup >/dev/null || fail "$row: no test menu"
    xdotool key Down Return
}
shape() { xdotool mousemove $((x + 300)) $((y + 200)) click 1; }

screen=""
for row in "${rows[@]}"; do
    IFS=: read -r size setting wm <<<"$row"
    wm=${wm:-openbox}
    [ "$wm" = nowm ] && wm=no
    stop_xvfb
    start_xvfb "$size"
    [ "$wm" = no ] || start_openbox
    if [ "$wm" = no ]; then
        wx=0 wy=0 ww=${size%x*} wh=${size#*x}
    else
        read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.* = //; s/,//g' | cut -d' ' -f1-4)
    fi
    xdotool mousemove 0 0
    scale=()
    case "$setting" in
        dpi=*) echo "Xft.dpi: ${setting#dpi=}" | xrdb -merge ;;
        *) scale=("$setting") ;;
    esac
    env "${scale[@]}" "$exe" &
    ppid=$!
    win=$(window Form1)
    [ -n "$win" ] || fail "$row: no visible window captioned Form1"
    read -r x y < <(corner "$win")

    check=inside close=Escape dialog "Save As" save
    check=inside close=Escape dialog "Select Color" colour
    check=centred close=Return dialog "$title" test_box
    # Esc closes nothing there: Tab from the list to Cancel.
    check=designed close="Tab Tab Tab Tab space" dialog Form2 shape
    konec
done
echo "ok: the save and colour dialogs and the message box lie inside the free area, the box centred, the shape dialog at its place"
