#!/usr/bin/env bash
# Started with no data file: a black plot box with the range heading in
# white and no series at all; F3 then ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display
start_corvala

[ "$(xdotool getwindowname "$WIN")" = "Corvala - DORERE.DAT" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$w" -ge 600 ] && [ "$h" -ge 400 ] || fail "plot area is only ${w}x${h}"
white="$(pixels "$SHOT" count white heading)"
[ "$white" -ge 20 ] || fail "no heading: $white white pixels"
white_elsewhere="$(pixels "$SHOT" count white "0,30,$w,$h")"
[ "$white_elsewhere" -eq 0 ] || fail "$white_elsewhere white pixels below the heading"
series="$(pixels "$SHOT" count series all)"
[ "$series" -eq 0 ] || fail "$series pixels in series colours with no data"
note "empty plot ${w}x${h}, heading of $white white pixels, no series"

keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
