#!/usr/bin/env bash
# Files, Read of a file that holds no row of numbers (text written as UTF-16)
# says so once in a "File Read" box; after OK the plot is the empty box.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '\xff\xfe1\x00\t\x002\x00\n\x003\x00\t\x004\x00\n\x00' >DORERE.DAT
start_display
start_corvala
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'

keys alt+f r
box="$(wait_window '^File Read$')"
note "a 'File Read' box appeared"
focus "$box"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^File Read$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^File Read$')" ] || fail "the box did not go away on Return"
sleep 0.3
[ -z "$(find_window '^File Read$')" ] || fail "a second box appeared"
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
[ "$(pixels "$SHOT" count blue all)" -eq 0 ] || fail "a series is drawn"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
