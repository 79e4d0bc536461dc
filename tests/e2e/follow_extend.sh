#!/usr/bin/env bash
# Following with fixed ranges on the real window: the rows appended a few
# at a time extend the picture on the screen (only the new part is drawn
# and copied), and what the screen shows then is, pixel for pixel, what a
# whole pass over the same rows shows once Set > Legend has been turned on
# and off again.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
sine 0 300 >live.dat
start_display
start_corvala --follow live.dat
wait_shot '[ "$(crests)" -eq 3 ]'
keys alt+s a
dlg="$(wait_window '^Corvala Axis$')"
focus "$dlg"
# A mnemonic clicks its radio button after a short animation; the range's
# fields take input once it has.
keys alt+f
sleep 0.3
keys alt+m ctrl+a
xdotool type --delay 20 "0"
keys alt+t ctrl+a
xdotool type --delay 20 "10"
keys alt+i
sleep 0.3
keys alt+r ctrl+a
xdotool type --delay 20 -- "-1.5"
keys alt+o ctrl+a
xdotool type --delay 20 "1.5"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
focus "$WIN"
# Three crests over the left three tenths of the width.
read -r _ _ w _ < <(pixels "$SHOT" client)
wait_shot '[ "$(pixels "$SHOT" crests blue | awk "{print \$NF}")" -lt $((w / 3)) ]'
for i in $(seq 0 5); do
  sine $((300 + i * 50)) $((350 + i * 50)) >>live.dat
  sleep 0.05
done
wait_shot '[ "$(crests)" -eq 6 ]'
# Settled: two screenshots alike, the last of the rows drawn.
cp "$SHOT" "$E2E_TMP/extended.ppm"
for _ in $(seq 50); do
  sleep 0.1
  shot "$WIN" "$SHOT"
  cmp -s "$SHOT" "$E2E_TMP/extended.ppm" && break
  cp "$SHOT" "$E2E_TMP/extended.ppm"
done
note "six crests drawn as the rows came, the range fixed"

keys alt+s l
wait_shot '[ "$(pixels "$SHOT" count c0c0c0 all)" -ge 100 ]'
keys alt+s l
wait_shot '[ "$(pixels "$SHOT" count c0c0c0 all)" -eq 0 ]'
cmp -s "$SHOT" "$E2E_TMP/extended.ppm" ||
  fail "the extended picture differs from the whole one: $(cmp "$SHOT" "$E2E_TMP/extended.ppm" | head -1)"
note "the picture extended on the screen is that of a whole pass, pixel for pixel"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
