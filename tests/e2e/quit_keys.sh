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
wait_exit 5
t1="$(now)"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
took="$(python3 -c "print(f'{$t1 - $t0:.3f}')")"
python3 -c "import sys; sys.exit(0 if $t1 - $t0 < 1.0 else 1)" || fail "F3 took $took s"
note "F3 ended the program in $took s"
