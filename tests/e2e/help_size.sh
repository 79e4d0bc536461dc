#!/usr/bin/env bash
# The help window opens wide enough for the menu tables of panel 100, and at
# the next run at the size it was left at.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cp "$CORVALA_SOURCE_DIR/examples/DORERE.HLP" .
start_display
help_geometry() {
  keys F1
  local hw
  hw="$(wait_window '^Help Window$')"
  sleep 0.2
  eval "$(xdotool getwindowgeometry --shell "$hw")"
  HW="$hw"
}
start_corvala
help_geometry
[ "$WIDTH" -gt 560 ] || fail "the help window is only $WIDTH wide"
first="${WIDTH}x$HEIGHT"
xdotool windowsize --sync "$HW" $((WIDTH + 50)) $((HEIGHT + 40))
left="$((WIDTH + 50))x$((HEIGHT + 40))"
focus "$HW"
keys Escape
focus "$WIN"
keys F3
wait_exit 5
start_corvala
help_geometry
[ "${WIDTH}x$HEIGHT" = "$left" ] || fail "the help window opened at ${WIDTH}x$HEIGHT, left at $left (first $first)"
note "help window first $first, again at $left"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
