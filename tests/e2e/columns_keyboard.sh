#!/usr/bin/env bash
# The column dialog by keyboard: uncheck box 1, check box 2, OK. Column 2
# (falling) is then drawn in blue instead of column 1 (rising).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in 0 1 2 3 4 5 6 7 8 9 10; do printf '%d\t%d\t%d\n' "$i" "$i" $((10 - i)); done >DORERE.DAT
start_display
start_corvala
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 300 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
lower_left="0,$((h - 40)),40,$((h - 1))"
upper_left="0,0,40,40"
[ "$(pixels "$SHOT" count blue "$lower_left")" -gt 0 ] || fail "column 1 does not start at the lower left"
[ "$(pixels "$SHOT" count blue "$upper_left")" -eq 0 ] || fail "column 2 is drawn before it was chosen"

keys alt+s c
dlg="$(wait_window '^Corvala Column Selection$')"
focus "$dlg"
# The focus starts on OK; boxes 1 and 2 follow OK, Cancel and Help.
keys Tab Tab Tab space Tab space Return
wait_shot '[ "$(pixels "$SHOT" count blue "$lower_left")" -eq 0 ] && [ "$(pixels "$SHOT" count blue "$upper_left")" -gt 0 ]'
[ -z "$(find_window '^Corvala Column Selection$')" ] || fail "the dialog is still shown"
[ "$(pixels "$SHOT" count red all)" -eq 0 ] || fail "two series are drawn"
note "column 2 drawn in blue after the dialog"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
