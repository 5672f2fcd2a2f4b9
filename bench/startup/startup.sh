#!/usr/bin/env bash
# Starts the program and a bare Qt window of the same size with a menu bar,
# turn about, under Xvfb, each unmodified and measured from outside by
# first_paint: the CPU time it used until its window shows the drawing area
# painted white, and its resident memory then. Each pair gives one ratio of
# CPU times; prints their spread (min, median, max) and the median memory of
# each.
#   startup.sh FIRST_PAINT PROGRAM BARE_WINDOW [PAIRS]
set -euo pipefail
probe=$1 program=$2 bare=$3 pairs=${4:-31}
work=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid"; rm -rf "$work"' EXIT

# Black (-br), so that no window reads as white before it is painted.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
mkdir -m 700 "$work/run"
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run"

"$probe" "$program" >/dev/null # warm the caches
"$probe" "$bare" >/dev/null
: >"$work/pairs"
for _ in $(seq "$pairs"); do
    # "wall_us cpu_us kib" of each, on one line
    echo "$("$probe" "$program") $("$probe" "$bare")" >>"$work/pairs"
done
awk -v pairs="$pairs" '
function median(a, n,    s, i, j, t) {
    for (i = 1; i <= n; i++) s[i] = a[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && s[j - 1] > s[j]; j--) { t = s[j]; s[j] = s[j - 1]; s[j - 1] = t }
    return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
}
{ n++; pc[n] = $2; pm[n] = $3; bc[n] = $5; bm[n] = $6; r[n] = $2 / $5
  lo = n == 1 || r[n] < lo ? r[n] : lo; hi = n == 1 || r[n] > hi ? r[n] : hi }
END {
    printf "%d interleaved pairs, CPU time (user + system) to the first paint, resident memory then\n", pairs
    printf "%-10s %8.1f ms CPU %9.0f KiB (medians)\n", "razitko", median(pc, n) / 1000, median(pm, n)
    printf "%-10s %8.1f ms CPU %9.0f KiB\n", "bare Qt", median(bc, n) / 1000, median(bm, n)
    printf "CPU ratio per pair: min %.3f, median %.3f, max %.3f (aim <= 1.05)\n", lo, median(r, n), hi
    d = median(pm, n) - median(bm, n)
    printf "memory: %+d KiB = %+.2f MiB over the bare window (aim <= +2.5 MiB)\n", d, d / 1024
}' "$work/pairs"
