#!/usr/bin/env bash
# Set, Headings and Set, Axis by keyboard, as a person would: a typed title
# appears at the top of the plot; a vertical range typed wrong is refused in
# the dialog, which stays; a fixed range 0 to 20 then puts data of 0 to 10
# in the lower half of the plot.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '0\t0\n1\t10\n2\t0\n' >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
read -r _ py < <(pixels "$SHOT" topmost blue)
[ "$py" -le 2 ] || fail "the peak is at y=$py before any range was set"
top_middle="$((w / 2 - 40)),0,$((w / 2 + 40)),20"
[ "$(pixels "$SHOT" count white "$top_middle")" -eq 0 ] || fail "a title before any was typed"

keys alt+s h
dlg="$(wait_window '^Corvala Headings$')"
focus "$dlg"
keys alt+t
xdotool type --delay 20 "Sales"
keys Return
wait_shot '[ "$(pixels "$SHOT" count white "$top_middle")" -ge 15 ]'
note "the title is drawn at the top"

focus "$WIN"
keys alt+s a
dlg="$(wait_window '^Corvala Axis$')"
focus "$dlg"
# A mnemonic clicks its radio button after a short animation; the range's
# fields take input once it has.
keys alt+i
sleep 0.3
keys alt+r ctrl+a
xdotool type --delay 20 "zero"
keys alt+o ctrl+a
xdotool type --delay 20 "20"
keys Return
sleep 0.3
[ -n "$(find_window '^Corvala Axis$')" ] || fail "the dialog took a range that is not a number"
shot "$WIN" "$SHOT"
read -r _ py < <(pixels "$SHOT" topmost blue)
[ "$py" -le 2 ] || fail "the plot changed although the range was refused"
focus "$dlg"
keys alt+r ctrl+a
xdotool type --delay 20 "0"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Axis$')" ] || fail "the dialog stayed after a good range"
# 10 of 0..20: the peak halfway up.
wait_shot 'read -r _ py < <(pixels "$SHOT" topmost blue); [ "$py" -ge $((h / 2 - 4)) ] && [ "$py" -le $((h / 2 + 4)) ]'
note "with the range 0 to 20 the peak is at y=$py of $h"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
