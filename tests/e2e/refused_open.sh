#!/usr/bin/env bash
# Open of a file the reader refuses (a pipe), chosen in the real file dialog:
# the message comes, and the plot and the title stay as they were.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '1\t2.5\n3\t4\n' >DORERE.DAT
mkfifo pipe.dat
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'

keys alt+f o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "pipe.dat"
keys Return
box="$(wait_window '^File Read$')"
focus "$box"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^File Read$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^File Read$')" ] || fail "the message did not go away"
[ "$(xdotool getwindowname "$WIN")" = "Corvala - DORERE.DAT" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
sleep 0.5
shot "$WIN" "$SHOT"
[ "$(pixels "$SHOT" count blue all)" -ge 100 ] || fail "the plot was emptied by a refused Open"
note "the refused pipe left the plot and the title"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
