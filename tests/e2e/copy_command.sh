#!/usr/bin/env bash
# Files > Copy command, as a person would use it: a file is read, headings
# typed, the vertical axis made logarithmic, the legend and the Lines style
# chosen, a rectangle zoomed into; Copy command puts a corvala-plot command
# line on the clipboard (read back with xclip), and that command, run by the
# shell, writes the very PNG that Export picture writes at the window's size.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
find_plot_and_xclip

printf 'x\tflow\tlevel\n' >DORERE.DAT
for i in $(seq 0 40); do printf '%d\t%d\t%d\n' "$i" $((i * i + 1)) $((100 - i)) >>DORERE.DAT; done
start_and_read
top=$TOP w=$W h=$H

keys alt+s h
dlg="$(wait_window '^Corvala Headings$')"
focus "$dlg"
keys alt+t
xdotool type --delay 20 "Run 7's flow"
keys Return
axis_choice alt+h
focus "$WIN"
keys alt+s l
wait_shot '[ "$(pixels "$SHOT" count c0c0c0 all)" -ge 100 ]'
keys alt+s t l
shot "$WIN" "$E2E_TMP/before.ppm"
# The lower left quarter of the plot, by a drag of the mouse.
point() { xdotool mousemove --window "$WIN" --sync "$1" $(($2 + top)); }
point 0 $((h / 2))
xdotool mousedown 1
for x in 20 $((w / 4)) $((w / 2)); do point "$x" $((h - 1)); done
xdotool mouseup 1
wait_shot '! cmp -s "$SHOT" "$E2E_TMP/before.ppm"'

copy_command
cmd="$CMD"
note "copied: $cmd"
for part in "-s $((w + 8))x$((h + 8))" "--title=Run 7" "s flow" "--x-range=" "--y-range=" "--log y" "--legend" \
  "--style lines" "$PWD/DORERE.DAT"; do
  case "$cmd" in *"$part"*) ;; *) fail "the command lacks $part" ;; esac
done

export_as "$PWD/exported.png"

PATH="$(dirname "$PLOT"):$PATH" bash -c "$cmd" || fail "the copied command failed"
[ -s DORERE.png ] || fail "the copied command wrote no DORERE.png"
cmp -s exported.png DORERE.png || fail "the command's picture is not the exported one"
note "the copied command draws the exported picture byte for byte"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
