#!/usr/bin/env bash
# The real program in a real X server: the window "Form1" at its place, the
# drawing area's first and last pixels white, and "&Konec" chosen with real
# keys (Alt+S, K) ending the program with exit code 0.
set -euo pipefail
exe=$1
work=$(mktemp -d)
xpid="" ppid=""
cleanup() {
    [ -n "$ppid" ] && kill "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Xvfb picks a free display number itself and tells it through a pipe.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

cd "$work" # any working directory will do
"$exe" &
ppid=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no visible window captioned Form1"
sleep 0.5 # the first paint

info=$(xwininfo -id "$win")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
[ "$x" = 241 ] && [ "$y" = 128 ] || fail "window at $x,$y, not 241,128"
# The client area is 598 high under the menu bar; the drawing area starts 29 below its top.
top=$((y + h - 598 + 29))
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }
[ "$(pixel "$x" "$top")" = "#FFFFFF" ] || fail "first pixel of the drawing area is $(pixel "$x" "$top")"
[ "$(pixel $((x + 865)) $((top + 549)))" = "#FFFFFF" ] || fail "last pixel of the drawing area is not white"
[ "$(pixel "$x" $((top - 1)))" != "#FFFFFF" ] || fail "the tool bar is white"

xdotool windowfocus --sync "$win"
xdotool key alt+s
sleep 0.3
xdotool key k
code=0
for _ in $(seq 100); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ppid" 2>/dev/null && fail "the program did not end on Konec"
wait "$ppid" || code=$?
ppid=""
[ "$code" = 0 ] || fail "exit code $code"
echo "ok: window Form1 at 241,128, drawing area white, Konec ends with 0"
