#!/usr/bin/env bash
# The window system's close request (WM_DELETE_WINDOW, as a close button
# sends) ends the program cleanly while the drawing thread is busy.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in $(seq 0 399); do printf '%d\t%d\n' $((i % 2)) "$i"; done >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -gt 0 ]'

python3 "$E2E_LIB/xclose.py" "$WIN"
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
if grep -qiE 'sanitizer|terminate|abort|segmentation' "$E2E_TMP/app.log"; then fail "the program did not end cleanly"; fi
note "closed by the window system's request"
