#!/usr/bin/env bash
# The real program's end waits for a save that runs, in a real X server:
# - SIGTERM and SIGHUP (a logout) while the picture is written over a file
#   with a second name (strace holds its flush back, so the save is under
#   way): the program ends only once the save has, with code 0, and both
#   names hold the new picture whole;
# - the X server gone while a save waits on a pipe's reader: the program
#   waits for the save to end (Qt then ends it with code 1) and the reader
#   gets the whole picture.
set -euo pipefail
razitko=$1
. "$(dirname "$0")/lib.sh"
size=$((54 + 866 * 550 * 4)) # the BMP of the start-up picture

# Types the path $1 into the save dialog that "&Uložit" opens, then Enter.
save_as() {
    xdotool windowfocus --sync "$win"
    open_popup alt+s
    xdotool key u
    local dialog
    dialog=$(window "Save As")
    [ -n "$dialog" ] || fail "Uložit opened no save dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type "$1"
    xdotool key Return
}

# The file $1 holds the new picture whole.
whole() { [ "$(stat -c %s "$1")" = "$size" ] && [ "$(head -c 2 "$1")" = BM ]; }

start_xvfb
own_home
cd "$out"
for signal in TERM HUP; do
    printf 'the old picture' >"$out/pic.bmp"
    ln -f "$out/pic.bmp" "$out/second.bmp" # written in place
    exe=strace start_program -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 "$razitko"
    program=$(pgrep -P "$ppid")
    save_as "$out/pic.bmp"
    # The new bytes are in and the flush is held back: the save is under way.
    retry whole "$out/pic.bmp" || fail "the save did not begin"
    kill -"$signal" "$program"
    expect_exit_0
    if ! whole "$out/second.bmp" || ! cmp -s "$out/pic.bmp" "$out/second.bmp"; then
        fail "after SIG$signal the picture is not whole under both names"
    fi
    [ "$(ls -A "$out")" = "$(printf 'pic.bmp\nsecond.bmp')" ] || fail "left in the folder: $(ls -A "$out")"
    rm "$out/pic.bmp" "$out/second.bmp"
done

start_slow_reader "$out/pipe"
exe=$razitko start_program
save_as "$out/pipe"
retry test -e "$work/ready" || fail "the save did not wait on the pipe"
stop_xvfb
finish_slow_reader
[ "$code" = 1 ] || fail "with the display gone the exit code is $code, not Qt's 1"
[ "$got" = "$size" ] || fail "the reader got $got of $size bytes"
echo "ok: SIGTERM and SIGHUP during an in-place save end the program with 0 once the picture is whole under both names; with the display gone the save to a pipe ends whole first"
