# Shared by the real-window scripts: a private X server, the program under
# test, and ways to find its windows and read the screen. Source it after
# `set -euo pipefail`; it sets $work (a scratch folder, removed at exit),
# $DISPLAY, and, after start_program, $ppid. Every wait is for a condition,
# checked every tenth of a second up to a limit.

# A script that sets own_bus=yes before sourcing this runs again under a
# session bus of its own (for screen readers' bus, own_accessibility_bus);
# own_bus is then that bus's address.
if [ "${own_bus:-}" = yes ]; then
    [ -n "${RAZITKO_OWN_BUS:-}" ] || RAZITKO_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
    own_bus=$DBUS_SESSION_BUS_ADDRESS
fi
work=$(mktemp -d)
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) # this folder
# The program given by a path from here still starts once a script has
# changed its folder.
case ${exe:-} in "" | /*) ;; *) [ ! -e "$exe" ] || exe=$PWD/$exe ;; esac
# No session bus: what the program does must not depend on the desktop's
# services, and with none running D-Bus would start one of its own that
# writes into the home folder.
export DBUS_SESSION_BUS_ADDRESS=disabled:
xpid="" ppid=""
shots=${RAZITKO_SHOTS:-} # a folder to keep screenshots of each step in
cleanup() {
    [ -n "$ppid" ] && kill "$ppid" 2>/dev/null || true
    # Gone before the next script starts its own.
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the command until it succeeds, for up to twenty seconds; fails when
# it never does.
retry() {
    local end=$((SECONDS + 20))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# An empty home folder, $home, for the program and whatever runs after, and
# an empty folder to work in, $out: nothing the desktop or an earlier run
# left reaches the program, and what it writes goes away with $work.
own_home() {
    home="$work/home" out="$work/out"
    mkdir "$home" "$out"
    export HOME="$home" XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home" XDG_DATA_HOME="$home" \
        XDG_STATE_HOME="$home"
}

# For the scripts that run under a session bus of their own: screen
# readers' accessibility bus, started by that session bus with its socket in
# this script's own runtime folder (else in the home's cache, where another
# run's would take its place), up before the program looks for it.
own_accessibility_bus() {
    export DBUS_SESSION_BUS_ADDRESS=$own_bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    dbus-update-activation-environment XDG_RUNTIME_DIR
    "${PYTHON3:-python3}" -c 'import pyatspi; pyatspi.Registry.getDesktop(0).childCount' ||
        fail "no accessibility bus"
}

# Xvfb picks a free display number itself and tells it through a pipe. It
# does not reset when its last client leaves (-noreset): a program started
# meanwhile would find no server. Its screen is black (-br): a window not
# painted yet never reads as white. $1: the screen's size, 1280x1024 unless given.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -br -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

# The id of the visible window captioned exactly $1, waiting up to $2 tenths
# of a second (twenty seconds by default); empty when there is none.
window() {
    local w=""
    for _ in $(seq "${2:-200}"); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$w" ] && break
        sleep 0.1
    done
    echo "$w"
}

# Waits until no visible window is captioned exactly $1.
gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window $1 is still shown"
}

# The id of a visible pop-up window (a menu, a drop-down list); fails when
# none is up.
popup() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null |
            awk '/Map State: IsViewable/ {v = 1} /Override Redirect State: yes/ {o = 1}
                 END {exit !(v && o)}'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
no_popup() { ! popup >/dev/null; }

# Sends the keys (alt+s, say) and waits until the menu or list they open is up.
open_popup() {
    xdotool key "$@"
    retry popup >/dev/null || fail "no menu or list came up after $*"
}

# The colour "#RRGGBB" of screen pixel ($1, $2).
pixel_at() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\{6\}'; }

# The lengths, in order, of the runs of colour $1 ("#RRGGBB") along the part
# $2 (a crop geometry) of the screen, one line of it across or down.
runs() {
    import -window root -crop "$2" -depth 8 txt:- | tail -n +2 |
        awk -v c="$1" '{ on = ($3 == c); if (on) n++; else if (n) { print n; n = 0 } }
                       END { if (n) print n }' | tr '\n' ' '
}

# Fills in the shape dialog, which has the keys, from the keyboard alone: the
# rectangle (the list's second entry), DX $1 and DY $2, then Ok.
rectangle_by_keys() {
    xdotool key Down Down Tab Tab # the list on its second entry; Ok; DX
    xdotool type -- "$1"
    xdotool key Tab
    xdotool type -- "$2"
    xdotool key shift+Tab shift+Tab Return
}

# "X Y" of a window's top-left corner on the screen.
corner() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }

# A screenshot named $1 into the shots folder, when one was asked for.
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

# Waits for the program to end and checks that its exit code is 0.
expect_exit_0() {
    local code=0
    for _ in $(seq 200); do kill -0 "$ppid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$ppid" 2>/dev/null && fail "the program did not end"
    wait "$ppid" || code=$?
    ppid=""
    [ "$code" = 0 ] || fail "exit code $code"
}

# Starts the program $exe in the current folder, with the arguments given,
# and waits for its main window and its first paint: sets $win, its corner
# $x $y, and $ax $ay, the screen point of the drawing area's top-left pixel
# (29 below the top of the 598-high client area, which lies under the menu
# bar).
start_program() {
    "$exe" "$@" &
    ppid=$!
    win=$(window Form1)
    [ -n "$win" ] || fail "no visible window captioned Form1"
    read -r x y < <(corner "$win")
    local h
    h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
    ax=$x ay=$((y + h - 598 + 29))
    retry painted || fail "the drawing area's corners are $(pixel_at "$ax" "$ay") and" \
        "$(pixel_at $((ax + 865)) $((ay + 549))), not white"
}
# The drawing area's first and last pixels are white.
painted() {
    [ "$(pixel_at "$ax" "$ay")" = "#FFFFFF" ] && [ "$(pixel_at $((ax + 865)) $((ay + 549)))" = "#FFFFFF" ]
}

# Chooses "&Konec" with the keys, Alt+S then K, and checks that the program
# ends with code 0.
konec() {
    xdotool windowfocus --sync "$win"
    open_popup alt+s
    xdotool key k
    expect_exit_0
}

# Ends the X server start_xvfb started (and whatever ran on it), so that
# another one may be started.
stop_xvfb() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null || true
    xpid=""
}

# Starts Debian's openbox on the X server, with its own settings as
# installed, and waits until it manages the screen: the windows then get
# frames, are placed and given the keyboard by a real window manager. It
# ends with the X server.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    retry window_manager_up || fail "openbox did not start"
}
window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# "LEFT RIGHT TOP BOTTOM" of the frame the window manager put round window
# $1; fails while it has none.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/.* = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p' | grep .
}

# Starts weston on the X server, its output a window of the server's size
# ($1, WIDTHxHEIGHT; further arguments are weston's) on a black desktop with
# no panel or animation, and waits until it takes clients: sets
# $WAYLAND_DISPLAY, $XDG_RUNTIME_DIR and $weston_pid. weston_stop ends it; it
# must go before its X server, without which it would spin.
weston_start() {
    local size=$1
    shift
    export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=razitko-test
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    printf '%s\n' '[core]' 'idle-time=0' '[shell]' 'background-color=0xff000000' \
        'panel-position=none' 'locking=false' 'animation=none' 'close-animation=none' \
        'startup-animation=none' 'focus-animation=none' >"$work/weston.ini"
    weston --backend=x11-backend.so --use-pixman --width="${size%x*}" --height="${size#*x}" \
        --socket="$WAYLAND_DISPLAY" --config="$work/weston.ini" --log="$work/weston.log" "$@" &
    weston_pid=$!
    retry test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
        fail "weston did not start: $(tail -3 "$work/weston.log")"
    retry weston_output >/dev/null || fail "weston showed no output window"
    xdotool windowfocus --sync "$(weston_output)" # the keyboard goes to weston
    # weston 10's X11 back end places its pointer by the moves it sees after
    # the first one, and sees none until the pointer enters its window or
    # moves in it: the pointer, already inside, is moved once (two places, so
    # that one of them is a move wherever it was). X delivers the moves in
    # order, so weston has them before any later one.
    xdotool mousemove --sync 1 1 mousemove --sync 0 0
}
weston_output() { xdotool search --onlyvisible --class "^Weston Compositor\$" 2>/dev/null | head -1 | grep .; }
weston_stop() {
    [ -n "${weston_pid:-}" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null || true
    weston_pid=""
}

# Reading a 1280 x 1024 screen on which a compositor shows the program
# (picture.py): the compositor draws the pointer into its output, so it
# waits in the bottom-right corner, which no part of the picture reaches.
park() { xdotool mousemove 1279 1023; }
picture() { "${PYTHON3:-python3}" "$scripts/picture.py" "$@"; }
# Sets $ax $ay, the screen point of the picture's top-left pixel.
find_picture() {
    park
    import -window root "$work/screen.png"
    read -r ax ay < <(picture find "$work/screen.png")
}
# The screen shows exactly the stamped picture.
stamped() {
    park
    import -window root "$work/screen.png"
    picture check "$work/screen.png" "$ax" "$ay" >"$work/check.out" 2>&1
}

# A reader of the pipe $1, made here, that waits until it is told to go on
# (slow_reader.py): once $work/ready exists, a save is under way and waits
# on it.
start_slow_reader() {
    mkfifo "$1"
    "${PYTHON3:-python3}" "$scripts/slow_reader.py" "$1" "$work" &
    reader=$!
    retry test -e "$work/open" || fail "the reader did not open the pipe"
}
# Tells the reader to go on, then waits for the program and the reader:
# sets $code, the program's exit code, and $got, the bytes the reader got.
finish_slow_reader() {
    touch "$work/go"
    code=0
    wait "$ppid" || code=$?
    ppid=""
    wait "$reader" || fail "the reader failed"
    got=$(cat "$work/count")
}
