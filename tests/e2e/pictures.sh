#!/usr/bin/env bash
# Names, legend and pictures by keyboard, as a person would: a file with a
# heading line is read, Set > Legend puts the legend's box on the plot,
# Ctrl+E exports the picture through the save dialog to PNG (the very picture
# corvala-plot draws at the window's size) and to SVG (the names as text),
# and Ctrl+C puts it on the clipboard, read back with xclip.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
find_plot_and_xclip

printf 'x\tpressure\ttemperature\n' >DORERE.DAT
for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\t%d\t%d\n' "$i" "$i" $((9 - i)) >>DORERE.DAT; done
start_display
start_corvala

# The column dialog: its boxes show the names beside their numbers once a
# file with names is read, and the dialog widens to fit them.
columns_width() {
  focus "$WIN"
  keys alt+s c
  local dlg
  dlg="$(wait_window '^Corvala Column Selection$')"
  sleep 0.2
  xdotool getwindowgeometry "$dlg" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'
  focus "$dlg"
  keys Escape
  for _ in $(seq 100); do [ -z "$(find_window '^Corvala Column Selection$')" ] && break; sleep 0.05; done
  focus "$WIN"
}
plain_width="$(columns_width)"
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
named_width="$(columns_width)"
[ "$named_width" -gt $((plain_width + 40)) ] || fail "the column dialog is $named_width wide with names, $plain_width without"
note "the column dialog widens for the names ($plain_width to $named_width)"
focus "$WIN"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$(pixels "$SHOT" count c0c0c0 all)" -eq 0 ] || fail "a legend before it was asked for"

keys alt+s l
wait_shot '[ "$(pixels "$SHOT" count c0c0c0 all)" -ge 100 ]'
# Its box hangs at the right edge, below the heading's line.
[ "$(pixels "$SHOT" count c0c0c0 "$((w - 120)),14,$((w - 1)),60")" -ge 100 ] || fail "the legend is not at the top right"
[ "$(pixels "$SHOT" count c0c0c0 "0,0,$((w - 1)),10")" -eq 0 ] || fail "the legend covers the heading"
note "Set > Legend draws the legend"

export_as out.png
"$PLOT" --legend -c 1 -s "$((w + 8))x$((h + 8))" -o ref.png DORERE.DAT || fail "corvala-plot failed"
cmp -s out.png ref.png || fail "the exported PNG is not corvala-plot's picture at the window's size"
note "Ctrl+E wrote the PNG corvala-plot draws at $((w + 8))x$((h + 8))"

export_as out.svg
grep -q '<svg' out.svg || fail "out.svg is no SVG"
grep -q '>pressure</text>' out.svg || fail "the legend's name is not text in the SVG"
hidden="$(ls -A | grep '^\.' || true)"
[ -z "$hidden" ] || fail "a hidden file was left beside the pictures: $hidden"
note "Ctrl+E wrote the SVG with the name as text"

copy_picture
targets="$TARGETS"
grep -qx 'image/svg+xml' <<<"$targets" || fail "the clipboard offers no image/svg+xml: $targets"
timeout 5 xclip -selection clipboard -t image/png -o >clip.png || fail "xclip could not read the image"
"$CONVERT" png:clip.png -depth 8 ppm:clip.ppm
"$CONVERT" png:out.png -depth 8 ppm:out.ppm
cmp -s clip.ppm out.ppm || fail "the clipboard's image is not the exported picture"
timeout 5 xclip -selection clipboard -t image/svg+xml -o >clip.svg || fail "xclip could not read the SVG"
cmp -s clip.svg out.svg || fail "the clipboard's SVG is not the exported one"
# Every type offered can be had: none served empty.
for t in $targets; do
  case "$t" in TARGETS | MULTIPLE | TIMESTAMP | SAVE_TARGETS) continue ;; esac
  bytes="$(timeout 5 xclip -selection clipboard -t "$t" -o 2>/dev/null | wc -c || true)"
  [ "$bytes" -gt 0 ] || fail "the clipboard offers $t but serves $bytes bytes (offered: $(echo $targets))"
done
note "Ctrl+C put the picture on the clipboard as PNG and SVG, and every type it offers is served: $(echo $targets)"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
