#!/usr/bin/env bash
# Set > Follow on the real window: a sine of three crests is on show; while
# the test appends further crests a few lines at a time, the curve grows
# with them, and once Follow is off again an append changes nothing. Then
# the same from the command line: corvala --follow FILE.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
sine 0 300 >DORERE.DAT
start_display
start_corvala
keys alt+s f
wait_shot '[ "$(crests)" -eq 3 ]'
note "following, three crests"
# Six appends of half a crest each, a little apart.
for i in $(seq 0 5); do
  sine $((300 + i * 50)) $((350 + i * 50)) >>DORERE.DAT
  sleep 0.05
done
wait_shot '[ "$(crests)" -eq 6 ]'
note "the curve grew to six crests"
sine 600 900 >>DORERE.DAT
wait_shot '[ "$(crests)" -eq 9 ]'
note "and to nine"

keys alt+s f
sleep 0.2
sine 900 1200 >>DORERE.DAT
sleep 0.5
shot "$WIN" "$SHOT"
[ "$(crests)" -eq 9 ] || fail "Follow was off, yet the curve shows $(crests) crests"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

sine 0 200 >live.dat
start_corvala --follow live.dat
wait_shot '[ "$(crests)" -eq 2 ]'
sine 200 500 >>live.dat
wait_shot '[ "$(crests)" -eq 5 ]'
note "corvala --follow live.dat grew from two crests to five"
keys F3
wait_exit 5
