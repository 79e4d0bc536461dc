#!/usr/bin/env bash
# The desktop's own keys work beside F1 and F3: Read on the desktop's
# Refresh key draws the file, Open's key brings the open dialog, and Quit's
# key ends the program with status 0. Which keys those are depends on the
# desktop; on a bare X display Qt gives F5, Ctrl+O and Ctrl+Q.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '0\t0\n1\t1\n2\t4\n' >DORERE.DAT
start_display
start_corvala
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
[ "$(pixels "$SHOT" count blue all)" -eq 0 ] || fail "a series before anything was read"

keys F5
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
note "F5 read the file"

keys ctrl+o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys Escape
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Open File$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Open File$')" ] || fail "the open dialog stayed after Escape"
note "Ctrl+O showed the open dialog"

focus "$WIN"
keys ctrl+q
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "Ctrl+Q ended the program"
