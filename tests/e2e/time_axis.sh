#!/usr/bin/env bash
# A day-long log with ISO timestamps, as a person works with it: read, its
# curve spans the whole width (not a vertical line at the year); Set > Axis
# with ticks and a fixed range typed as times puts hours along the bottom
# (the labels read back as text from an exported SVG, the marks as pixels of
# the window); a logarithmic time axis is refused in the dialog; the readout
# shows the time under the pointer; Copy command writes the range as times
# and, run, draws the very PNG Export picture writes; Save As writes the
# times as ISO text.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
find_plot_and_xclip

python3 - <<'EOF'
import math
with open("DORERE.DAT", "w") as f:
    f.write("time\tload\n")
    for m in range(0, 24 * 60, 10):
        f.write("2024-01-05T%02d:%02d:00Z\t%.3f\n" % (m // 60, m % 60, 2 + math.sin(m / 120)))
EOF
start_and_read
top=$TOP w=$W h=$H
# Times read as their year would put every row on one column.
left="$(pixels "$SHOT" count blue "0,0,$((w / 4)),$((h - 1))")"
right="$(pixels "$SHOT" count blue "$((3 * w / 4)),0,$((w - 1)),$((h - 1))")"
[ "$left" -ge 20 ] && [ "$right" -ge 20 ] || fail "the day's curve does not span the width ($left left, $right right)"
note "the day's curve spans the plot ($left and $right blue pixels in the outer quarters)"

# The readout at the middle of the plot: a time of the day, not a number.
xdotool mousemove --window "$WIN" --sync $((w / 2)) $((top + h / 2))
title() { xdotool getwindowname "$WIN"; }
for _ in $(seq 50); do [[ "$(title)" == *"  x="* ]] && break; sleep 0.05; done
[[ "$(title)" =~ \ x=2024-01-05\ 1[12]:[0-9][0-9]\ y= ]] || fail "the readout is '$(title)'"
note "readout: $(title)"
xdotool mousemove --window "$WIN" --sync 0 0

# Set > Axis: a logarithmic horizontal axis is refused with a sentence.
focus "$WIN"
keys alt+s a
dlg="$(wait_window '^Corvala Axis$')"
focus "$dlg"
keys alt+g
sleep 0.3
keys Return
sleep 0.3
[ -n "$(find_window '^Corvala Axis$')" ] || fail "the dialog took a logarithmic time axis"
keys alt+l
# Ticks, and the range from six in the morning to six in the evening, typed as times.
keys alt+n alt+f
sleep 0.3
keys alt+m ctrl+a
xdotool type --delay 20 "2024-01-05 06:00"
keys alt+t ctrl+a
xdotool type --delay 20 "2024-01-05 18:00"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Corvala Axis$')" ] || fail "the dialog stayed after a range of times"
# Marks up from the bottom edge, white labels above them.
wait_shot '[ "$(pixels "$SHOT" count white "0,$((h - 18)),$((w - 1)),$((h - 1))")" -ge 100 ]'
marks="$(pixels "$SHOT" count white "0,$((h - 5)),$((w - 1)),$((h - 1))")"
[ "$marks" -ge 25 ] || fail "only $marks pixels of tick marks along the bottom"
note "tick marks and labels along the bottom ($marks pixels of marks)"

export_as day.svg
labels="$(grep -o '>[0-9][0-9: -]*</text>' day.svg | sed 's/^>//; s/<.*//' | tr '\n' '|')"
# The date once, on the first; then hours alone, up to the range's end.
[[ "$labels" =~ ^2024-01-05\ 06:00\|([0-9][0-9]:00\|)+$ ]] || fail "the labels along the bottom are '$labels'"
[[ "$labels" == *"|12:00|"* && "$labels" == *"|18:00|" ]] || fail "no label at noon or at the range's end: '$labels'"
note "labels: $labels"

# Copy command: the range as times, and the command draws the exported picture.
copy_command
case "$CMD" in *"--x-range=2024-01-05T06:00:00Z..2024-01-05T18:00:00Z "*) ;; *) fail "Copy command put '$CMD'" ;; esac
export_as "$PWD/exported.png"
PATH="$(dirname "$PLOT"):$PATH" bash -c "$CMD" || fail "the copied command failed: $CMD"
cmp -s exported.png DORERE.png || fail "the copied command's picture is not the exported one"
note "Copy command wrote the range as times and draws the exported picture"

save_as out.dat
[ -s out.dat ] || fail "Save As wrote no out.dat"
grep -q $'^\t2024-01-05T13:20:00Z\t' out.dat || fail "the times are not written as ISO text: $(head -c 200 out.dat)"
note "Save As wrote the times as ISO 8601 text"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
