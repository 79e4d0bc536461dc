#!/usr/bin/env bash
# Pause while following, on the real window: Space holds the picture while
# rows keep coming in, Space again jumps to the newest; Set > Pause the same,
# with its check mark.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display
sine 0 200 >live.dat
start_corvala --follow live.dat
wait_shot '[ "$(crests)" -eq 2 ]'
keys space
sleep 0.2
sine 200 500 >>live.dat
# Long enough for a follower that still read to have drawn the rows.
sleep 0.7
shot "$WIN" "$SHOT"
[ "$(crests)" -eq 2 ] || fail "paused, yet the curve shows $(crests) crests"
note "Space held the picture while three crests more were written"
keys space
wait_shot '[ "$(crests)" -eq 5 ]'
note "Space again jumped to the newest rows"

# The menu item: paused by Set > Pause, then going on again.
keys alt+s p
sleep 0.2
sine 500 700 >>live.dat
sleep 0.7
shot "$WIN" "$SHOT"
[ "$(crests)" -eq 5 ] || fail "paused by the menu, yet the curve shows $(crests) crests"
keys alt+s p
wait_shot '[ "$(crests)" -eq 7 ]'
note "Set > Pause held and let go the same way"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
