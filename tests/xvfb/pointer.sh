#!/usr/bin/env bash
# Presses with the real pointer stamp the picture pixel under it at every
# scale, on X11 and on Wayland, and the readout shows that pixel (see
# pointer.py, which makes and checks each press): with the picture at k
# screen pixels for each of its pixels, the screen pixel x,y counted from the
# picture's first one is picture pixel (x div k, y div k).
# - X11, room for the picture at the scale rounded up: every screen pixel of
#   one picture pixel's square, and those beside it, at scales 2 and 3; the
#   screen pixels on either side of a square's corners at 1.25, 1.5 and 1.75;
# - X11 at 1.5 on a screen with room for the picture at 1 only: the same;
# - Wayland (weston, shown in the X server): a square at 2, corners at 1.5.
# The readout is read through AT-SPI, from the script's own session bus.
# usage: pointer.sh PROGRAM (it runs itself again under its own bus)
set -euo pipefail
exe=$1
own_bus=yes
. "$(dirname "$0")/lib.sh"
python=${PYTHON3:-python3}
presses="$python -B $(cd "$(dirname "$0")" && pwd)/pointer.py" # -B: nothing written beside it
own_accessibility_bus

own_home
cd "$out"

# Starts the program at scale $1 on the platform $2 and presses as pointer.py
# does ($3: block or corners, around picture pixel $4,$5); then ends it.
presses() {
    if [ "$2" = x11 ]; then
        QT_SCALE_FACTOR=$1 "$exe" &
        ppid=$!
        [ -n "$(window Form1)" ] || fail "$1: no visible window captioned Form1"
    else
        env -u DISPLAY QT_QPA_PLATFORM=wayland QT_SCALE_FACTOR=$1 "$exe" &
        ppid=$!
    fi
    $presses "$exe" "$@" || fail "$1 on $2: see above"
    kill "$ppid"
    wait "$ppid" || true
    ppid=""
}

start_xvfb 3840x2160
xdotool mousemove 0 0
presses 2 x11 block 301 203
presses 3 x11 block 123 77
presses 1.25 x11 corners 640 411
presses 1.5 x11 corners 517 129
presses 1.75 x11 corners 222 333
stop_xvfb

start_xvfb 1280x1024
xdotool mousemove 0 0
presses 1.5 x11 corners 700 450
stop_xvfb

start_xvfb 2560x1600
trap 'weston_stop; cleanup' EXIT
weston_start 2560x1600
xdotool mousemove 0 0
presses 2 wayland block 455 99
presses 1.5 wayland corners 57 505
echo "ok: each press stamped the picture pixel under the pointer, and the readout showed it, on X11 and Wayland"
