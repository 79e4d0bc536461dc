#!/usr/bin/env bash
# Following a named pipe at 1,000 lines a second on a private virtual
# display, as a person watches it: the processor time of the whole program
# over 10 s (every thread, from /proc), the delay from a line written to its
# pixels on the screen (bench/screen_ping reads them back from the X
# server), and the processor time over 10 s with no input at all.
#
#   bench/live.sh [BUILD]     # BUILD has src/corvala and bench/screen_ping (-DCORVALA_BENCH=ON)
#
# Needs Xvfb and xdotool (scripts/deps.sh). Not run by CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
ping="$build/bench/screen_ping"
[ -x "$ping" ] || { echo "live.sh: no $ping (configure with -DCORVALA_BENCH=ON)" >&2; exit 2; }
export CORVALA_BIN="$build/src"
source "$here/tests/e2e/lib/common.sh"
start_display
ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
hz="$(getconf CLK_TCK)"
mkfifo live.fifo
start_corvala --follow live.fifo
echo "following a named pipe at 1,000 lines a second for 10 s:"
before="$(ticks)"
"$ping" "$WIN" live.fifo 10 1000
after="$(ticks)"
echo "  processor time: $((after - before)) ticks ($(echo "scale=1; 100 * ($after - $before) / $hz / 10" | bc)% of one core)"
sleep 1
before="$(ticks)"
sleep 10
after="$(ticks)"
echo "no input for 10 s: $((after - before)) ticks"
focus "$WIN"
keys F3
wait_exit 10
