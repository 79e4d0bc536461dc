#!/usr/bin/env bash
# A column of times of day drawn alone beside a column of numbers gets a
# vertical axis of times: the readout's y is a time of day while sunrise is
# drawn, and a number once the temperature is drawn instead (chosen by keys
# in Set > Columns).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

python3 - <<'EOF'
import math
with open("DORERE.DAT", "w") as f:
    f.write("day\tsunrise\ttemp\n")
    for d in range(1, 31):
        m = 8 * 60 + 17 - d * 2
        f.write("2024-01-%02d\t%02d:%02d\t%.1f\n" % (d, m // 60, m % 60, 3 * math.sin(d / 5)))
EOF
start_and_read
top=$TOP w=$W h=$H

title() { xdotool getwindowname "$WIN"; }
# The readout at the middle of the plot, once the title shows one.
readout() {
  xdotool mousemove --window "$WIN" --sync $((w / 2 + $1)) $((top + h / 2))
  for _ in $(seq 50); do [[ "$(title)" == *"  x="* ]] && break; sleep 0.05; done
  title
}
t="$(readout 0)"
[[ "$t" =~ \ x=2024-01-[0-9][0-9].*\ y=[0-2][0-9]:[0-5][0-9] ]] || fail "with sunrise drawn the readout is '$t'"
note "sunrise alone: $t"
xdotool mousemove --window "$WIN" --sync 0 0

# Box 1 off, box 2 on: the temperature alone, on an axis of numbers.
shot "$WIN" "$E2E_TMP/before.ppm"
focus "$WIN"
keys alt+s c
dlg="$(wait_window '^Corvala Column Selection$')"
focus "$dlg"
keys Tab Tab Tab space Tab space Return
wait_shot '! cmp -s "$SHOT" "$E2E_TMP/before.ppm"'
t="$(readout 1)"
[[ "$t" =~ \ y=-?[0-9.]+$ ]] || fail "with the temperature drawn the readout is '$t'"
note "temperature alone: $t"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
