#!/usr/bin/env bash
# F1 in the column dialog shows the dialog's help (panel 200) in the help
# window, and the dialog stays open and in use: boxes changed afterwards and
# OK draw column 2 instead of column 1.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in 0 1 2 3 4 5 6 7 8 9 10; do printf '%d\t%d\t%d\n' "$i" "$i" $((10 - i)); done >DORERE.DAT
# Panel 200 is dark with text; the others hold a word each.
{
  printf '@panel 100 Main\nShort.\n@panel 200 Columns\n'
  for _ in $(seq 20); do printf '  MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\n'; done
  printf '@panel 1000 Keys\nKeys.\n'
} >DORERE.HLP
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 300 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
lower_left="0,$((h - 40)),40,$((h - 1))"
upper_left="0,0,40,40"

# The help window over the main window's general help, for comparison.
keys F1
hw="$(wait_window '^Help Window$')"
sleep 0.3
shot "$hw" "$E2E_TMP/help.ppm"
general="$(ink "$E2E_TMP/help.ppm")"
focus "$hw"
keys Escape
for _ in $(seq 100); do [ -z "$(find_window '^Help Window$')" ] && break; sleep 0.05; done

focus "$WIN"
keys alt+s c
dlg="$(wait_window '^Corvala Column Selection$')"
focus "$dlg"
keys F1
hw="$(wait_window '^Help Window$')"
columns=0
for _ in $(seq 60); do
  shot "$hw" "$E2E_TMP/help.ppm"
  columns="$(ink "$E2E_TMP/help.ppm")"
  [ "$columns" -gt $((3 * general + 2000)) ] && break
  sleep 0.05
done
[ "$columns" -gt $((3 * general + 2000)) ] ||
  fail "the help window after F1 in the dialog has $columns dark pixels, panel 100 had $general"
[ -n "$(find_window '^Corvala Column Selection$')" ] || fail "F1 closed the column dialog"
note "F1 in the dialog: panel 200 shown ($columns dark pixels against $general for panel 100)"

# The focus is still on OK; boxes 1 and 2 follow OK, Cancel and Help.
focus "$dlg"
keys Tab Tab Tab space Tab space Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Column Selection$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Column Selection$')" ] || fail "the dialog is still shown after OK"
# The help window lies over the plot: put it away to look.
focus "$hw"
keys Escape
for _ in $(seq 100); do [ -z "$(find_window '^Help Window$')" ] && break; sleep 0.05; done
wait_shot '[ "$(pixels "$SHOT" count blue "$lower_left")" -eq 0 ] && [ "$(pixels "$SHOT" count blue "$upper_left")" -gt 0 ]'
note "the dialog stayed in use: column 2 drawn after OK"

focus "$WIN"
keys F3
wait_exit 20
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
