#!/usr/bin/env bash
# The real program under a real window manager (Debian's openbox), on
# screens of four sizes at desktop scales from 1 to 3 (QT_SCALE_FACTOR,
# QT_SCREEN_SCALE_FACTORS, or Xft.dpi as GNOME and KDE set it), one start
# for each:
# - the window, its frame included, lies inside the screen's free area;
# - the whole picture shows, at k screen pixels for each picture pixel (the
#   last row and column may be cut short, never hidden), and k is the
#   largest whole number not above the scale with which the window fits;
# - no part of the window beside the picture takes presses: a click just
#   right of it and one just below it open nothing;
# - the picture's last pixel takes a press: a 10 x 10 rectangle stamped
#   there through the shape dialog shows its corner on the screen.
# usage: fit.sh PROGRAM [ROW...], a row being SCREEN:SCALE (1366x768:1.5)
# or SCREEN:dpiDPI (1024x768:dpi144)
# Set RAZITKO_SHOTS to a folder to keep a screenshot of each row.
set -euo pipefail
exe=$1
shift
. "$(dirname "$0")/lib.sh"
python=${PYTHON3:-python3}
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(1024x768:1 1024x768:1.25 1024x768:1.5 1024x768:2
    1366x768:1 1366x768:1.25 1366x768:1.5 1366x768:2
    1920x1080:1 1920x1080:1.25 1920x1080:1.5 1920x1080:2 1920x1080:3
    3840x2160:1 3840x2160:1.25 3840x2160:1.5 3840x2160:2 3840x2160:3
    1024x768:dpi120 1024x768:dpi144 1024x768:dpi192 1920x1080:dpi120 1920x1080:dpi144
    1920x1080:dpi192 3840x2160:dpi144 3840x2160:dpi192)

own_home
cd "$out"

# The client area's part of the screen: finds the picture, the white
# rectangle below the bars, and checks a stamp on it.
cat >"$work/picture.py" <<'EOF'
"""picture.py find SHOT: "X Y W H" of the picture, the white area the
longest run of white pixels down the middle of the shot crosses with the
longest run across; fails when there is none.
picture.py stamp SHOT X Y K: the rectangle 10 x 10 centred on picture pixel
865,549, drawn in black, shows its corner: row 544 and column 860 from there
to the picture's edges, white inside and outside."""
import sys
from PIL import Image

WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def longest(colours):
    best, start = (0, 0), None
    for i, c in enumerate(list(colours) + [None]):
        if c == WHITE and start is None:
            start = i
        elif c != WHITE and start is not None:
            best, start = max(best, (i - start, start), key=lambda r: r[0]), None
    return best[1], best[0]


with Image.open(sys.argv[2]) as shot:
    px = shot.convert("RGB").load()
    w, h = shot.size
if sys.argv[1] == "find":
    y, height = longest(px[w // 2, j] for j in range(h))
    x, width = longest(px[i, y + height // 2] for i in range(w))
    if width < 866 or height < 550:
        sys.exit("no picture: the longest white runs are %d across and %d down" % (width, height))
    print(x, y, width, height)
else:
    x0, y0, k = map(int, sys.argv[3:6])
    # The first screen pixel of each picture pixel: the last ones may be cut short.
    def at(x, y):
        return px[x0 + x * k, y0 + y * k]
    want = {(x, 544): BLACK for x in range(860, 866)}
    want.update({(860, y): BLACK for y in range(544, 550)})
    want.update({(859, 544): WHITE, (860, 543): WHITE, (865, 543): WHITE, (859, 549): WHITE})
    want.update({(x, y): WHITE for x in range(861, 866) for y in range(545, 550)})
    wrong = ["%d,%d is %s" % (x, y, at(x, y)) for (x, y), c in sorted(want.items()) if at(x, y) != c]
    if wrong:
        sys.exit("the stamp's corner is wrong: " + ", ".join(wrong[:4]))
EOF

# The client area's pixels into $work/client.png.
client_shot() {
    import -window root -crop "${cw}x$ch+$cx+$cy" +repage "$work/client.png"
}
# The frame, once the window manager has put it round the window, lies in
# the free area; sets the client area's place and size, $cx $cy $cw $ch.
framed_inside() {
    local l r t b
    read -r l r t b < <(frame_extents "$win") || return 1
    read -r cx cy < <(corner "$win")
    read -r cw ch < <(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    fx=$((cx - l)) fy=$((cy - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    [ "$fx" -ge "$wx" ] && [ "$fy" -ge "$wy" ] && [ $((fx + fw)) -le $((wx + ww)) ] &&
        [ $((fy + fh)) -le $((wy + wh)) ]
}
# The picture, whole, in the settled window: sets $px $py $pw $ph (on the
# screen) and $k.
settled() {
    framed_inside || return 1
    client_shot
    read -r px py pw ph < <("$python" "$work/picture.py" find "$work/client.png" 2>/dev/null) || return 1
    px=$((cx + px)) py=$((cy + py))
    k=$(((pw + 865) / 866))
    # Each picture column and row shows, the last one cut short by less than a picture pixel.
    [ "$pw" -gt $((866 * k - k)) ] && [ "$pw" -le $((866 * k)) ] &&
        [ "$ph" -gt $((550 * k - k)) ] && [ "$ph" -le $((550 * k)) ]
}

screen=""
for row in "${rows[@]}"; do
    size=${row%%:*} scale=${row#*:}
    if [ "$size" != "$screen" ]; then
        stop_xvfb
        start_xvfb "$size"
        start_openbox
        screen=$size
        read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.* = //; s/,//g' | cut -d' ' -f1-4)
        xdotool mousemove 0 0
    fi
    # Each way Qt is told a scale: for all screens, screen by screen, and
    # the X server's dpi.
    dpi=96
    case "$scale" in
        dpi*) dpi=${scale#dpi} how=(-u QT_SCALE_FACTOR) scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }') ;;
        *) case "$size" in 1366x768 | 3840x2160) how=("QT_SCREEN_SCALE_FACTORS=$scale") ;;
               *) how=("QT_SCALE_FACTOR=$scale") ;; esac ;;
    esac
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
    env "${how[@]}" "$exe" &
    ppid=$!
    win=$(window Form1)
    [ -n "$win" ] || fail "$row: no visible window captioned Form1"
    fx="" fy="" fw="" fh="" pw="" ph=""
    retry settled || fail "$row: the frame ${fw}x$fh+$fx+$fy is not inside the free area" \
        "${ww}x$wh+$wx+$wy, or the picture ${pw}x$ph is not whole at any factor"
    shot "fit-$size-$scale"
    # The largest factor: the whole number not above the scale, or one more
    # would not fit.
    others_w=$((fw - pw)) others_h=$((fh - ph))
    most=$(awk -v s="$scale" 'BEGIN { print int(s + 1e-6) }')
    [ "$k" -le "$most" ] || fail "$row: the picture is at $k screen pixels, above the scale"
    if [ "$k" -lt "$most" ]; then
        [ $((others_w + 866 * (k + 1))) -gt "$ww" ] || [ $((others_h + 550 * (k + 1))) -gt "$wh" ] ||
            fail "$row: the picture is at $k screen pixels, but the window fits at $((k + 1))"
    fi

    # Beside the picture: nothing opens. On its last pixel: the shape dialog,
    # which stamps there. (A dialog opened beside it would take the stamp.)
    xdotool mousemove $((px + pw)) $((py + ph / 2)) click 1
    xdotool mousemove $((px + pw / 2)) $((py + ph)) click 1
    xdotool mousemove $((px + pw - 1)) $((py + ph - 1)) click 1
    dialog=$(window Form2)
    [ -n "$dialog" ] || fail "$row: a click on the picture's last pixel opened no shape dialog"
    xdotool windowfocus --sync "$dialog"
    rectangle_by_keys 10 10
    gone Form2
    stamped() { client_shot && "$python" "$work/picture.py" stamp "$work/client.png" \
        $((px - cx)) $((py - cy)) "$k" >"$work/stamp.out" 2>&1; }
    retry stamped || {
        [ -z "$shots" ] || cp "$work/client.png" "$shots/fit-$size-$scale-stamped.png"
        fail "$row (picture ${pw}x$ph at $k): $(cat "$work/stamp.out")"
    }
    konec
    echo "$row: frame ${fw}x$fh+$fx+$fy in ${ww}x$wh, picture ${pw}x$ph at $k screen pixels each"
done
echo "ok: under openbox the window lies inside the screen and shows the whole picture, pressable to its last pixel and not beside it"
