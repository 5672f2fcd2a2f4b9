#!/usr/bin/env bash
# Starts the program and a bare Qt window of the same size, turn about, under
# Xvfb, each quitting right after its first paint; prints the median wall time
# and peak memory of each and their ratio.
#   startup.sh PROGRAM BARE_WINDOW [RUNS]
set -euo pipefail
program=$1 bare=$2 runs=${3:-21}
work=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export RAZITKO_QUIT_AFTER_FIRST_PAINT=1

# One run: "milliseconds kibibytes".
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(tail -1 "$work/mem")"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

measure "$program" >/dev/null # warm the caches
measure "$bare" >/dev/null
: >"$work/p"
: >"$work/b"
for _ in $(seq "$runs"); do
    measure "$program" >>"$work/p"
    measure "$bare" >>"$work/b"
done
pt=$(cut -d' ' -f1 "$work/p" | median)
pm=$(cut -d' ' -f2 "$work/p" | median)
bt=$(cut -d' ' -f1 "$work/b" | median)
bm=$(cut -d' ' -f2 "$work/b" | median)
echo "runs: $runs each, medians"
printf '%-12s %6s ms %8s KiB\n' razitko "$pt" "$pm" "bare Qt" "$bt" "$bm"
awk -v pt="$pt" -v bt="$bt" -v pm="$pm" -v bm="$bm" 'BEGIN {
    printf "time ratio %.2f (aim <= 1.15), memory %+d KiB = %+.1f MiB (aim <= +5 MiB)\n",
        pt / bt, pm - bm, (pm - bm) / 1024 }'
