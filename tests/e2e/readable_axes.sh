#!/usr/bin/env bash
# Texts at the window's edges as a person sees them: the range heading's
# first glyph whole at the left edge (not in the border the window hides),
# and in a narrow window with ticks the first time along the bottom shown
# without its date rather than cut at the right edge.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# The heading reads "210000.00 219999.00": a 2, then a 1 whose first column is empty.
printf '0\t210000\n1\t219999\n' >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 50 ]'
# The 2 of the font has 14 pixels; cut by two columns it keeps 9.
first="$(pixels "$SHOT" count white 0,0,4,22)"
[ "$first" -eq 14 ] || fail "the heading's first glyph has $first of its 14 pixels in the window"
note "the heading's first glyph is whole ($first pixels)"

# Tenths of a second: the first label, dated, would be 125 pixels wide.
printf 'time\tv\n2024-01-05T06:00:00.0Z\t1\n2024-01-05T06:00:00.15Z\t2\n2024-01-05T06:00:00.3Z\t3\n' >tenths.dat
xdotool windowsize --sync "$WIN" 123 200
focus "$WIN"
keys alt+f o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "tenths.dat"
keys Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 50 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$w" -eq 123 ] || fail "the window is $w wide, not 123"
axis_choice alt+n
# The numbers' rows: 6 to 14 above the bottom edge.
numbers="0,$((h - 15)),$((w - 1)),$((h - 7))"
wait_shot '[ "$(pixels "$SHOT" count white "$numbers")" -ge 20 ]'
edge="$(pixels "$SHOT" count white "$((w - 1)),$((h - 15)),$((w - 1)),$((h - 7))")"
[ "$edge" -eq 0 ] || fail "a number runs past the right edge ($edge pixels in the last column)"
note "the numbers along the bottom end inside the window"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
