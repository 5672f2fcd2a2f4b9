# Shared by the real-window scripts: a private X server, the program under
# test, and ways to find its windows and read the screen. Source it after
# `set -euo pipefail`; it sets $work (a scratch folder, removed at exit),
# $DISPLAY, and, after start_program, $ppid.

work=$(mktemp -d)
xpid="" ppid=""
shots=${RAZITKO_SHOTS:-} # a folder to keep screenshots of each step in
cleanup() {
    [ -n "$ppid" ] && kill "$ppid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Xvfb picks a free display number itself and tells it through a pipe.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# The id of the visible window captioned exactly $1, waiting up to $2 tenths
# of a second (ten seconds by default); empty when there is none.
window() {
    local w=""
    for _ in $(seq "${2:-100}"); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

# Waits until no visible window is captioned exactly $1.
gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window $1 is still shown"
}

# "X Y" of a window's top-left corner on the screen.
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }

# A screenshot named $1 into the shots folder, when one was asked for.
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

# Waits for the program to end and checks that its exit code is 0.
expect_exit_0() {
    local code=0
    for _ in $(seq 100); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$ppid" 2>/dev/null && fail "the program did not end"
    wait "$ppid" || code=$?
    ppid=""
    [ "$code" = 0 ] || fail "exit code $code"
}

# Starts the program $exe in the current folder and waits for its main
# window: sets $win, its corner $x $y, and $ax $ay, the screen point of the
# drawing area's top-left pixel (29 below the top of the 598-high client
# area, which lies under the menu bar).
start_program() {
    "$exe" &
    ppid=$!
    win=$(window Form1)
    [ -n "$win" ] || fail "no visible window captioned Form1"
    sleep 0.5 # the first paint
    read -r x y < <(corner "$win")
    local h
    h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
    ax=$x ay=$((y + h - 598 + 29))
}
