#!/usr/bin/env bash
# The keyboard's marker shows on any colour at every scale (see marker.py,
# which moves the keyboard's place, stamps and reads the screen): a black
# ring round the place's picture pixel inside a white ring, each as wide as
# a picture pixel and at least the scale, rounded: on white the black ring
# shows, on black the white one. At scale 2 with room for the picture at 2
# screen pixels for each of its pixels, and with room for 1 only; at 3 with
# room for 1. On X11; the readout is read through AT-SPI, from the script's
# own session bus.
# usage: marker.sh PROGRAM (it runs itself again under its own bus)
set -euo pipefail
exe=$1
own_bus=yes
. "$(dirname "$0")/lib.sh"
python=${PYTHON3:-python3}
marker="$python -B $(cd "$(dirname "$0")" && pwd)/marker.py" # -B: nothing written beside it
own_accessibility_bus

own_home
cd "$out"

# On a screen $1, at scale $2, around picture pixel $3,$4.
marker() {
    start_xvfb "$1"
    xdotool mousemove 0 0
    QT_SCALE_FACTOR=$2 "$exe" &
    ppid=$!
    [ -n "$(window Form1)" ] || fail "$1 at $2: no visible window captioned Form1"
    $marker "$exe" "$2" "$3" "$4" || fail "$1 at $2: see above"
    kill "$ppid"
    wait "$ppid" || true
    ppid=""
    stop_xvfb
}

marker 2560x1600 2 301 203
marker 1280x1024 2 517 129
marker 1280x1024 3 222 333
echo "ok: the marker's rings are at least 2 screen pixels wide at 2 and 3, black showing on white and white on black"
