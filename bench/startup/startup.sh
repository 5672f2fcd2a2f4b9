#!/usr/bin/env bash
# Starts the program and a bare Qt window of the same size, turn about, under
# Xvfb, each unmodified and measured from outside by first_paint: the time
# until its window shows the drawing area painted white, and its peak memory
# by then. Prints the median of each and their ratios.
#   startup.sh FIRST_PAINT PROGRAM BARE_WINDOW [RUNS]
set -euo pipefail
probe=$1 program=$2 bare=$3 runs=${4:-21}
work=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid"; rm -rf "$work"' EXIT

# Black (-br), so that no window reads as white before it is painted.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

"$probe" "$program" >/dev/null # warm the caches
"$probe" "$bare" >/dev/null
: >"$work/p"
: >"$work/b"
for _ in $(seq "$runs"); do
    "$probe" "$program" >>"$work/p" # "milliseconds kibibytes"
    "$probe" "$bare" >>"$work/b"
done
pt=$(cut -d' ' -f1 "$work/p" | median)
pm=$(cut -d' ' -f2 "$work/p" | median)
bt=$(cut -d' ' -f1 "$work/b" | median)
bm=$(cut -d' ' -f2 "$work/b" | median)
echo "runs: $runs each, medians, to the first paint"
printf '%-12s %6s ms %8s KiB\n' razitko "$pt" "$pm" "bare Qt" "$bt" "$bm"
awk -v pt="$pt" -v bt="$bt" -v pm="$pm" -v bm="$bm" 'BEGIN {
    printf "time ratio %.2f (aim <= 1.15), memory %+d KiB = %+.1f MiB (aim <= +5 MiB)\n",
        pt / bt, pm - bm, (pm - bm) / 1024 }'
