#!/usr/bin/env bash
# Set > Columns, Abscissa... by keys: the second column taken as the
# abscissa turns the rising curve y = x*x (low in the middle) into x = y*y
# (high in the middle); Save As writes the set as it is read now. Then
# --x 2 on the command line draws the same at once.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in 0 1 2 3 4 5 6 7 8 9 10; do printf '%d\t%d\n' "$i" $((i * i)); done >sq.dat
start_display
start_corvala sq.dat
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
upper_middle="$((w / 2 - 8)),0,$((w / 2 + 8)),$((h / 2))"
lower_middle="$((w / 2 - 8)),$((h / 2)),$((w / 2 + 8)),$((h - 1))"
[ "$(pixels "$SHOT" count blue "$lower_middle")" -gt 0 ] || fail "y = x*x is not low in the middle"
[ "$(pixels "$SHOT" count blue "$upper_middle")" -eq 0 ] || fail "y = x*x reaches the upper middle"

keys alt+s c
dlg="$(wait_window '^Corvala Column Selection$')"
focus "$dlg"
keys alt+a
form="$(wait_window '^Corvala Abscissa$')"
focus "$form"
# The options: as read (chosen), 1, 2, the row number; two to the right is column 2.
keys Right Right Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Abscissa$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Abscissa$')" ] || fail "the abscissa dialog stayed open"
focus "$dlg"
# The focus is back on OK, where the dialog began.
keys Return
wait_shot '[ "$(pixels "$SHOT" count blue "$upper_middle")" -gt 0 ] && [ "$(pixels "$SHOT" count blue "$lower_middle")" -eq 0 ]'
[ -z "$(find_window '^Corvala Column Selection$')" ] || fail "the column dialog is still shown"
save_as back.dat
[ "$(sed -n 3p back.dat)" = "$(printf '\t1.000000\t1.000000')" ] || fail "back.dat row 2: $(sed -n 3p back.dat)"
[ "$(sed -n 4p back.dat)" = "$(printf '\t4.000000\t2.000000')" ] || fail "back.dat row 3: $(sed -n 4p back.dat)"
note "column 2 chosen as the abscissa in Set > Columns by keys: the curve turned over, saved as read"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

start_corvala --x 2 sq.dat
wait_shot '[ "$(pixels "$SHOT" count blue "$upper_middle")" -gt 0 ] && [ "$(pixels "$SHOT" count blue "$lower_middle")" -eq 0 ]'
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "--x 2 on the command line: the curve turned over from the start"
