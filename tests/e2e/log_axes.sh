#!/usr/bin/env bash
# Logarithmic axes chosen in Set, Axis by keyboard: y = x from 1 to 100
# becomes the diagonal, with x = 10 in the middle; the rows whose y is 0 or
# below (x = 40 to 50) are left out, with no message, and the line breaks
# there while the rest is drawn.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for x in $(seq 1 100); do
  y=$x
  if [ "$x" -ge 40 ] && [ "$x" -le 50 ]; then y=0; fi
  [ "$x" -eq 45 ] && y=-5
  printf '%d\t%d\n' "$x" "$y"
done >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
# Where x = 40 to 50 lie on a logarithmic axis from 1 to 100.
gap="$(python3 -c "import math; print(int(math.log10(39.5) / 2 * ($w - 1)) + 3, int(math.log10(50.5) / 2 * ($w - 1)) - 3)")"
read -r g0 g1 <<<"$gap"
[ "$(pixels "$SHOT" count blue "$g0,0,$g1,$((h - 1))")" -gt 0 ] || fail "the linear picture has no line over columns $g0 to $g1"

focus "$WIN"
keys alt+s a
dlg="$(wait_window '^Corvala Axis$')"
focus "$dlg"
keys alt+g
sleep 0.3
keys alt+h
sleep 0.3
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Axis$')" ] || { import -window "$dlg" /tmp/H/dlg.png; fail "the dialog stayed"; }
# x = 10, y = 10: the middle of the box.
wait_shot '[ "$(pixels "$SHOT" count blue "$((w / 2 - 3)),$((h / 2 - 3)),$((w / 2 + 3)),$((h / 2 + 3))")" -gt 0 ]'
# The whole pass: nothing over the gap, and the line on to the top right,
# drawn last (the linear picture before reached it too, but over the gap).
whole_log_picture() {
  read -r tx ty < <(pixels "$SHOT" topmost blue)
  [ "$(pixels "$SHOT" count blue "$g0,0,$g1,$((h - 1))")" -eq 0 ] && [ "$tx" -ge $((w - 4)) ] && [ "$ty" -le 2 ]
}
shot_until whole_log_picture || true  # the checks below say what is wrong
[ "$(pixels "$SHOT" count blue "$g0,0,$g1,$((h - 1))")" -eq 0 ] || fail "a line over columns $g0 to $g1, where y is 0 or below"
[ "$(pixels "$SHOT" count blue "0,0,$((g0 - 6)),$((h - 1))")" -ge $((g0 / 2)) ] || fail "the line left of the gap is missing"
[ "$(pixels "$SHOT" count blue "$((g1 + 6)),0,$((w - 1)),$((h - 1))")" -gt 10 ] || fail "the line right of the gap is missing"
read -r tx ty < <(pixels "$SHOT" topmost blue)
[ "$tx" -ge $((w - 4)) ] && [ "$ty" -le 2 ] || fail "the line does not end at the top right ($tx, $ty)"
[ -z "$(find_window '^Corvala$')" ] || fail "a message box came up"
note "log axes: the diagonal through the middle, a gap over columns $g0 to $g1"

# The readout works in powers of ten: the middle reads about 10, 10.
xdotool mousemove --window "$WIN" --sync $((w / 2)) $(($(pixels "$SHOT" client | cut -d' ' -f2) + h / 2))
for _ in $(seq 50); do [[ "$(xdotool getwindowname "$WIN")" == *"  x="* ]] && break; sleep 0.05; done
t="$(xdotool getwindowname "$WIN")"
[[ "$t" =~ x=([0-9.]+)\ y=([0-9.]+)$ ]] || fail "no readout in '$t'"
python3 -c "import sys; sys.exit(not all(abs(float(v) - 10) <= 0.2 for v in sys.argv[1:]))" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
  fail "the middle of a logarithmic 1 to 100 reads '$t'"
note "readout: $t"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
