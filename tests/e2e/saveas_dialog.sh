#!/usr/bin/env bash
# Save As through the file dialog with a typed name, under a German locale
# (the values keep their decimal points); saving over it asks first.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
use_german_locale
printf '1\t2.5\n3\t4\n' >DORERE.DAT
expected="$(printf '\n\t1.000000\t2.500000\n\t3.000000\t4.000000')"
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'

keys alt+f s
dlg="$(wait_window '^Corvala Save File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "saved.dat"
keys Return
for _ in $(seq 100); do [ -s saved.dat ] && break; sleep 0.05; done
[ "$(cat saved.dat)" = "$expected" ] || fail "saved.dat holds: $(od -c saved.dat | head)"
for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "Corvala - saved.dat" ] && break; sleep 0.05; done
[ "$(xdotool getwindowname "$WIN")" = "Corvala - saved.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
note "saved.dat written through the dialog"

# Again over the same name: the question is answered No, nothing is written.
printf 'keep' >saved.dat
focus "$WIN"
keys alt+f s
dlg="$(wait_window '^Corvala Save File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "saved.dat"
keys Return
# Qt asks in a box of the same title on top of the file dialog.
question="$(wait_window '^Corvala Save File$' "$dlg")"
focus "$question"
keys Escape
sleep 0.2
[ "$(cat saved.dat)" = "keep" ] || fail "saved.dat was replaced although the answer was No"
note "replacing was asked for and declined"
focus "$dlg"
keys Escape
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Save File$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Save File$')" ] || fail "the file dialog did not go away on Escape"
[ "$(cat saved.dat)" = "keep" ] || fail "saved.dat was written after Cancel"
[ "$(xdotool getwindowname "$WIN")" = "Corvala - saved.dat" ] || fail "title changed after Cancel"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
