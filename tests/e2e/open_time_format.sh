#!/usr/bin/env bash
# The time format beside the separator in the real Open dialog, by keys: a
# day's log in Unix seconds opened with "unix" typed there gets an axis of
# times (the labels read back from an exported SVG, the readout from the
# title); Read and the next Open keep the choice; a layout typed in reads
# stamps that would otherwise be numbers; a word that is no time format is
# refused with a message and changes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

python3 - <<'EOF'
import math
with open("unix.dat", "w") as f:
    for m in range(0, 24 * 60, 10):
        f.write("%d\t%.3f\n" % (1704412800 + 60 * m, 2 + math.sin(m / 120)))
with open("stamps.dat", "w") as f:
    for m in range(0, 6 * 60, 5):
        f.write("202401%02d%02d%02d\t%d\n" % (5 + (6 + m // 60) // 24, (6 + m // 60) % 24, m % 60, m % 17))
EOF
printf '1\t2\n' >DORERE.DAT
start_display
start_corvala

# Opens NAME through Files > Open with TEXT typed as the time format (none: left as offered).
open_with() {
  focus "$WIN"
  keys alt+f o
  local dlg
  dlg="$(wait_window '^Corvala Open File$')"
  focus "$dlg"
  keys ctrl+a
  xdotool type --delay 20 "$1"
  if [ -n "${2:-}" ]; then
    keys alt+t ctrl+a
    xdotool type --delay 20 "$2"
  fi
  keys Return
  for _ in $(seq 100); do [ -z "$(find_window '^Corvala Open File$')" ] && break; sleep 0.05; done
  [ -z "$(find_window '^Corvala Open File$')" ] || fail "the Open dialog stayed"
}
# The time labels of the picture Export picture writes, as NAME (numbers left out).
labels_of_export() {
  export_as "$1"
  grep -o '>[0-9][0-9: -]*</text>' "$1" | sed 's/^>//; s/<.*//' | { grep ':' || true; } | tr '\n' '|'
}
title() { xdotool getwindowname "$WIN"; }
wait_title() {
  for _ in $(seq 100); do [ "$(title)" = "$1" ] && break; sleep 0.05; done
  [ "$(title)" = "$1" ] || fail "the title is '$(title)', not '$1'"
}

open_with unix.dat "unix"
wait_title "Corvala - unix.dat"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
# Ticks on, so the labels show what the axis holds.
focus "$WIN"
keys alt+s a
dlg="$(wait_window '^Corvala Axis$')"
focus "$dlg"
keys alt+n
sleep 0.3
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
l="$(labels_of_export day.svg)"
[[ "$l" =~ ^2024-01-05\ 00:00\|([0-9][0-9]:00\|)+$ && "$l" == *"|12:00|"* ]] || fail "unix seconds are labelled '$l'"
note "read as Unix seconds: $l"
read -r _ top w h < <(pixels "$SHOT" client)
xdotool mousemove --window "$WIN" --sync $((w / 2)) $((top + h / 2))
for _ in $(seq 50); do [[ "$(title)" == *"  x="* ]] && break; sleep 0.05; done
[[ "$(title)" =~ \ x=2024-01-05\ 1[12]:[0-9][0-9]\ y= ]] || fail "the readout is '$(title)'"
xdotool mousemove --window "$WIN" --sync 0 0
wait_title "Corvala - unix.dat"

# Read again: still Unix seconds.
focus "$WIN"
keys F5
sleep 0.3
l="$(labels_of_export again.svg)"
[[ "$l" == 2024-01-05\ 00:00\|* ]] || fail "after Read the labels are '$l'"

# The next Open offers the choice taken: the file is read as times again.
printf '' >DORERE.DAT
open_with unix.dat
l="$(labels_of_export offered.svg)"
[[ "$l" == 2024-01-05\ 00:00\|* ]] || fail "the second Open did not offer unix: '$l'"
note "Read and the next Open kept the choice"

# A layout typed in: twelve-digit stamps, numbers without it.
open_with stamps.dat "%Y%m%d%H%M"
wait_title "Corvala - stamps.dat"
l="$(labels_of_export stamps.svg)"
[[ "$l" =~ ^2024-01-05\ 06:00\|([0-9][0-9]:[0-9][0-9]\|)+$ && "$l" == *"|11:00|"* ]] || fail "the stamps are labelled '$l'"
note "read with the layout typed in: $l"

# No time format: said, and the stamps stay as they were.
open_with unix.dat "unixtime"
answer_box '^Reading Data$'
wait_title "Corvala - stamps.dat"
l2="$(labels_of_export still.svg)"
[ "$l2" = "$l" ] || fail "a refused time format changed the plot: '$l2'"
note "a word that is no time format was refused"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
