#!/usr/bin/env bash
# Open with a separator chosen beside the file name in the real dialog: a
# semicolon file with decimal commas reads as numbers, Read keeps the choice,
# and Save As writes it back tab-separated.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '1\t2\n' >DORERE.DAT
printf 'Zeit;Wert\r\n1,5;2,25\r\n3,5;4\r\n' >eu.txt
start_display
start_corvala

keys alt+f o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "eu.txt"
# The choice lies right after the name: automatic, tab, comma, semicolon.
keys Tab Down Down Down Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "Corvala - eu.txt" ] && break; sleep 0.05; done
[ "$(xdotool getwindowname "$WIN")" = "Corvala - eu.txt" ] || fail "title is '$(xdotool getwindowname "$WIN")'"

# Read again after the file changed: still semicolons.
printf '1,5;2,25\n3,5;4\n5,5;-1,5\n' >eu.txt
focus "$WIN"
keys F5
sleep 0.5
expected="$(printf '\n\t1.500000\t2.250000\n\t3.500000\t4.000000\n\t5.500000\t-1.500000')"
save_as back.dat
[ "$(cat back.dat)" = "$expected" ] || fail "back.dat holds: $(od -c back.dat | head)"
note "semicolon file read through the dialog's choice, read again and saved as tabs"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
