#!/usr/bin/env bash
# The real program on sway, a wlroots compositor that blends each window by
# its pixels' alpha: sway runs in the test's own X server (its X11 back end
# with the pixman renderer shows its output in an X window and passes the X
# server's input on) on a #405060 desktop, and the program talks to sway
# alone. A left press on the picture and keys stamp the rectangle 101 x 41;
# the screen then shows it exactly, its outline black: a picture that let
# the desktop through would show it in the desktop's colour.
# Set RAZITKO_SHOTS to a folder to keep screenshots of each step.
set -euo pipefail
exe=$1
. "$(dirname "$0")/lib.sh"
start_xvfb 1280x1024

spid=""
stop_sway() { [ -n "$spid" ] && kill "$spid" 2>/dev/null && wait "$spid" 2>/dev/null || true; }
trap 'stop_sway; cleanup' EXIT

# sway refuses to run as root: run as root, the test runs it as nobody, in
# folders nobody may use, and the program (as root) reaches its socket.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$work"
fi
mkdir -m 700 "$work/runtime" "$work/sway"
[ ${#as_user[@]} = 0 ] || chown 65534:65534 "$work/runtime" "$work/sway"
export XDG_RUNTIME_DIR="$work/runtime"
printf '%s\n' 'output * bg #405060 solid_color' 'xwayland disable' >"$work/sway/config"
env HOME="$work/sway" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
    "${as_user[@]}" sway --config "$work/sway/config" >"$work/sway.log" 2>&1 &
spid=$!
socket() { ls "$XDG_RUNTIME_DIR" 2>/dev/null | grep -x 'wayland-[0-9]*' | head -1 | grep .; }
retry socket >/dev/null || fail "sway did not start: $(cat "$work/sway.log"; xwininfo -root -tree)"
export WAYLAND_DISPLAY
WAYLAND_DISPLAY=$(socket)
# sway's output is the one window on the X server (wlroots 0.15 may leave
# it without a name).
output=""
output_window() { output=$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}') && [ -n "$output" ]; }
retry output_window || fail "sway showed no output window: $(tail -3 "$work/sway.log")"
xdotool windowfocus --sync "$output" # the keyboard goes to sway
desktop() { [ "$(pixel_at 10 10)" = "#405060" ]; }
retry desktop || fail "sway's desktop is $(pixel_at 10 10), not #405060"
ipc() { SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -1) timeout 10 swaymsg -t get_tree; }
shown() { ipc | grep -q "\"name\": \"$1\""; }
hidden() { ! shown "$1"; }

own_home
cd "$out"
env -u DISPLAY QT_QPA_PLATFORM=wayland "$exe" >"$work/program.log" 2>&1 &
ppid=$!
retry shown Form1 || fail "sway shows no window captioned Form1: $(ipc | head -50; cat $work/program.log)"
ax="" ay=""
retry find_picture || fail "no white picture of 866 x 550 on the screen"
shot 1-started

xdotool mousemove $((ax + 301)) $((ay + 203)) click 1
retry shown Form2 || fail "a left press opened no shape dialog"
shot 2-shape
rectangle_by_keys 101 41
retry hidden Form2 || fail "Ok left the shape dialog open"
retry stamped || fail "$(tail -1 "$work/check.out")"
shot 3-stamped
echo "ok: on sway over a #405060 desktop, the stamped outline shows black"
