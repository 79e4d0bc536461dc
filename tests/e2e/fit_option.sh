#!/usr/bin/env bash
# corvala --fit drawn, as a person starts it from a shell: a small series
# drawn alone fills the plot's height instead of lying flat under the range
# of a hidden column of thousands; the choice is remembered for the next
# start, and --fit every brings back the range of every column.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '0\t0\t1000\n1\t1\t1000\n2\t0\t1000\n' >small.dat
start_display
peak() {
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 50 ]'
  read -r _ PEAK < <(pixels "$SHOT" topmost blue)
  read -r _ _ _ HEIGHT < <(pixels "$SHOT" client)
}
quit() {
  focus "$WIN"
  keys F3
  wait_exit 5
  [ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
}

start_corvala --fit drawn -c 1 small.dat
peak
[ "$PEAK" -le 2 ] || fail "with --fit drawn the peak is at y=$PEAK of $HEIGHT"
note "--fit drawn: the peak reaches the top (y=$PEAK)"
quit

start_corvala -c 1 small.dat
peak
[ "$PEAK" -le 2 ] || fail "the next start forgot the range of the columns drawn: peak at y=$PEAK"
note "remembered: the peak is at the top again"
quit

start_corvala --fit every -c 1 small.dat
peak
[ "$PEAK" -ge $((HEIGHT - 5)) ] || fail "with --fit every the peak is at y=$PEAK of $HEIGHT, not at the bottom"
note "--fit every: the series lies at the bottom under the hidden column's range"
quit
