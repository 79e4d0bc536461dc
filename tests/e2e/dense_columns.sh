#!/usr/bin/env bash
# Files, Read of a series much denser than the plot's pixel columns: 1801
# points alternating between its lowest and highest value over the left
# third, then one point at the right end on the lowest. Every column of that
# third holds both ends, so the joined columns must cover it from top to
# bottom with no gap, exactly as drawing every segment does; the rest is
# black but for the line along the bottom.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
LC_ALL=C awk 'BEGIN { for (i = 0; i <= 1800; i++) printf "%.4f\t%d\n", i / 3, i % 2; print "1800\t0" }' >DORERE.DAT
start_display
start_corvala
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'

read -r _ _ w h < <(pixels "$SHOT" client)
third=$((w / 3 - 2))
keys alt+f r
# The pass ends with the line along the bottom to the right end: the whole
# series is on screen once that is there.
wait_shot '[ "$(pixels "$SHOT" rows blue $((2 * w / 3)))" = "$((h - 1))" ]'
blue="$(pixels "$SHOT" count blue "0,0,$third,$((h - 1))")"
[ "$blue" -eq $(((third + 1) * h)) ] || fail "$blue of $(((third + 1) * h)) pixels of the left third are blue"
for x in 0 1 $((third / 2)) "$third"; do
  [ "$(pixels "$SHOT" rows blue "$x" | wc -w)" -eq "$h" ] || fail "column $x is not blue from top to bottom"
done
right="$(pixels "$SHOT" rows blue $((2 * w / 3)))"
[ "$right" = "$((h - 1))" ] || fail "the right part is not a line along the bottom: rows $right of $h"
note "the left third of ${w}x${h} all blue"

keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
