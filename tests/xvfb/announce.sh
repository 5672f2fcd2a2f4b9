#!/usr/bin/env bash
# What a screen reader hears while the arrows move the keyboard's place,
# read through AT-SPI from a private session bus: each press is told as a
# text insertion on the drawing area that carries the new place "X, Y" as
# its text (by one pixel, by ten with Ctrl, and again at the picture's edge
# where the place stays), and the area's description still tells the place
# afterwards. See announce.py.
# usage: announce.sh PROGRAM (it runs itself again under its own bus)
set -euo pipefail
exe=$1
own_bus=yes
. "$(dirname "$0")/lib.sh"
python=${PYTHON3:-python3}
check="$python $(cd "$(dirname "$0")" && pwd)/announce.py"
start_xvfb
own_accessibility_bus

cd "$work"
# Listening before the program starts: Qt asks which events are listened to
# when it joins the bus; of a later listener it hears by a signal, at no time
# this script could wait for.
$check listen "$exe" >"$work/heard" &
listener=$!
retry grep -q '^listening$' "$work/heard" || fail "the listener did not start"
xdotool mousemove 0 0 # not over the drawing area: the keyboard starts at the centre
start_program
xdotool windowfocus --sync "$win"
# shellcheck disable=SC2046 # one key name a word
xdotool key $($check keys)
listened=0
wait "$listener" || listened=$?
cat "$work/heard"
[ "$listened" = 0 ] || fail "the moves were not announced as expected"
konec
echo "ok: each arrow announced the new place as text; the description tells it too"
