#!/usr/bin/env bash
# A file whose first column holds host names: it is skipped when read, and
# Set > Columns shows it before the boxes, greyed and unticked, with its
# name. A click on it changes nothing; Page Up passes over it to box 1.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
{
  printf 'host\tx\trising\tfalling\n'
  for i in 0 1 2 3 4 5 6 7 8 9 10; do printf 'h%d\t%d\t%d\t%d\n' "$i" "$i" "$i" $((10 - i)); done
} >DORERE.DAT
start_and_read_rising
keys alt+s c
dlg="$(wait_window '^Corvala Column Selection$')"
focus "$dlg"
shot "$dlg" before.ppm
read -r dw _ < <(xdotool getwindowgeometry "$dlg" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
# Lines of text right of the boxes: the greyed one has no dark ink.
mapfile -t lines < <(pixels before.ppm textlines 32 $((dw / 2)))
greyed=-1
for i in "${!lines[@]}"; do
  read -r _ _ darkest <<<"${lines[$i]}"
  if [ "$darkest" -ge 300 ]; then
    [ "$greyed" -lt 0 ] || fail "more than one greyed line: ${lines[*]}"
    greyed=$i
  fi
done
[ "$greyed" -ge 0 ] || fail "no greyed line in the dialog: ${lines[*]}"
read -r gtop gbottom _ <<<"${lines[$greyed]}"
read -r btop bbottom bdark <<<"${lines[$((greyed + 1))]}"
[ "$bdark" -lt 100 ] || fail "box 1 after the greyed line is not drawn in dark ink: ${lines[*]}"
note "the column of words shown greyed (rows $gtop-$gbottom) just above box 1"

# A click on the greyed box, then one on box 2 ticks box 2 alone.
row() { python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); p=d.split(b"\n",3); w=int(p[1].split()[0]); print(p[3][3*w*int(sys.argv[2]):3*w*(int(sys.argv[3])+1)].hex())' "$@"; }
xdotool mousemove --window "$dlg" 40 $(((gtop + gbottom) / 2)) click 1
read -r b2top b2bottom _ <<<"${lines[$((greyed + 2))]}"
xdotool mousemove --window "$dlg" 40 $(((b2top + b2bottom) / 2)) click 1
for _ in $(seq 100); do
  shot "$dlg" after.ppm
  [ "$(row after.ppm "$b2top" "$b2bottom")" != "$(row before.ppm "$b2top" "$b2bottom")" ] && break
  sleep 0.05
done
[ "$(row after.ppm "$b2top" "$b2bottom")" != "$(row before.ppm "$b2top" "$b2bottom")" ] || fail "a click on box 2 did not tick it"
[ "$(row after.ppm "$gtop" "$gbottom")" = "$(row before.ppm "$gtop" "$gbottom")" ] || fail "a click changed the greyed box"
note "a click on the greyed box changed nothing"

# From box 2, Page Up goes to box 1, not to the greyed box: box 1
# unticked leaves the falling column alone.
keys Prior space Return
wait_shot '[ "$(pixels "$SHOT" count blue "$LOWER_LEFT")" -eq 0 ] && [ "$(pixels "$SHOT" count blue "$UPPER_LEFT")" -gt 0 ]'
[ -z "$(find_window '^Corvala Column Selection$')" ] || fail "the dialog is still shown"
[ "$(pixels "$SHOT" count red all)" -eq 0 ] || fail "two series are drawn"
note "Page Up passed over the greyed box to box 1"
quit_cleanly
