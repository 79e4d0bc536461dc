#!/usr/bin/env bash
# F3 ends the program at once, with status 0, even while a long pass (many
# retraces with their pauses) is being drawn.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in $(seq 0 399); do printf '%d\t%d\n' $((i % 2)) "$i"; done >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -gt 0 ]'

t0="$(now)"
keys F3
while [ -n "$(find_window '^Corvala( - .*)?$')" ]; do app_alive_or_gone; sleep 0.01; done
t1="$(now)"
wait_exit 5
t2="$(now)"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
gone="$(python3 -c "print(f'{$t1 - $t0:.3f}')")"
ended="$(python3 -c "print(f'{$t2 - $t0:.3f}')")"
# A sanitizer's own teardown adds about a second after the program is done.
limit=1.0
if ldd "$CORVALA" | grep -qE 'lib[at]san'; then limit=5.0; fi
python3 -c "import sys; sys.exit(0 if $gone < 1.0 else 1)" || fail "the window stayed $gone s after F3"
python3 -c "import sys; sys.exit(0 if $ended < $limit else 1)" || fail "the program ended $ended s after F3"
note "F3: window gone after $gone s, program ended after $ended s"
