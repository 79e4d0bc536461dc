#!/usr/bin/env bash
# Set > Style, as a person would use it: a scatter of twelve points whose
# abscissae go back and forth. As sweeps only the steps to the right are
# lines; Points draws a 3 x 3 mark on each point and no line; Lines joins
# them all in file order; Set > Light theme draws them on white. The style
# is remembered: the next start draws points again.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '%s\n' "0 0" "9 9" "2 1" "7 8" "4 3" "5 6" "1 9" "8 0" "3 5" "6 2" "9 4" "0 7" | tr ' ' '\t' >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 50 ]'
sweeps="$(pixels "$SHOT" count blue all)"

keys alt+s t p
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ne '"$sweeps"' ]'
points="$(pixels "$SHOT" count blue all)"
# Twelve marks of nine pixels; those on the box's edge are cut to it.
[ "$points" -ge 60 ] && [ "$points" -le 108 ] || fail "Points drew $points blue pixels, not twelve marks"
note "Points: $points pixels, sweeps $sweeps"

keys alt+s t l
wait_shot '[ "$(pixels "$SHOT" count blue all)" -gt $((sweeps + 100)) ]'
note "Lines joins every point: $(pixels "$SHOT" count blue all) pixels"
keys alt+s t p
wait_shot '[ "$(pixels "$SHOT" count blue all)" -eq '"$points"' ]'

# Set > Light theme: the same marks in the light theme's blue on white.
read -r _ top _ _ < <(pixels "$SHOT" client)
export PIXELS_TOP="$top"  # the plot area is found by its black, gone on white
keys alt+s i
wait_shot '[ "$(pixels "$SHOT" count 1f4eb4 all)" -eq '"$points"' ]'
[ "$(pixels "$SHOT" count black all)" -eq 0 ] || fail "black left in the light theme"
[ "$(pixels "$SHOT" count blue all)" -eq 0 ] || fail "the window's bright blue in the light theme"
keys alt+s i
unset PIXELS_TOP
wait_shot '[ "$(pixels "$SHOT" count blue all)" -eq '"$points"' ]'
note "Set > Light theme draws the window on white and back"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# Started again, the window draws the points it was left with.
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -eq '"$points"' ]'
note "the style was remembered"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
