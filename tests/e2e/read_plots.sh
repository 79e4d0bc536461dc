#!/usr/bin/env bash
# Files, Read with DORERE.DAT in the current folder, under a German locale:
# column 1 is drawn in blue where its numbers (with decimal points) put it.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
use_german_locale
# The peak lies at x = 0.5 of 0..1, so a decimal comma reading "0.5" as 0
# would move it to the left edge.
printf 'x\ty\n0\t0\n0.5\t1\n1\t0.25\n' >DORERE.DAT
start_display
start_corvala
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'

keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 300 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
read -r px py < <(pixels "$SHOT" topmost blue)
mid=$((w / 2))
[ "$px" -ge $((mid - 5)) ] && [ "$px" -le $((mid + 5)) ] || fail "peak at x=$px, expected about $mid"
[ "$py" -le 2 ] || fail "peak at y=$py, expected the top of the plot"
[ "$(pixels "$SHOT" count blue "0,$((h - 6)),5,$((h - 1))")" -gt 0 ] || fail "the line does not start at the lower left"
[ "$(pixels "$SHOT" count red all)" -eq 0 ] || fail "a second series is drawn"
[ "$(pixels "$SHOT" count white heading)" -ge 20 ] || fail "no heading"
note "column 1 in blue, peak at ($px, $py) of ${w}x${h}"

keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
