#!/usr/bin/env bash
# F3 ends the program, with status 0, even while a long pass (many retraces
# with their pauses) is being drawn. How fast is measured by
# bench/quit_latency.sh; the wait here only guards against a hang.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in $(seq 0 399); do printf '%d\t%d\n' $((i % 2)) "$i"; done >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -gt 0 ]'

keys F3
deadline=$((SECONDS + 20))
while [ -n "$(find_window '^Corvala( - .*)?$')" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the window stayed 20 s after F3"
  app_alive_or_gone
  sleep 0.01
done
wait_exit 20
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "F3: the window went and the program ended with status 0"
