#!/usr/bin/env bash
# Exploring the plot with the mouse and keys, as a person would, over ten
# crests of a sine from x = 0 to 10: a rubber band over the left half zooms
# to five crests, Backspace brings back ten, Home (and a double click)
# undoes a zoom; the wheel zooms about the pointer, which stays over the
# same point of the curve; a middle-button drag and the arrow keys move the
# crests sideways; the title reads the coordinates under the pointer.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
python3 -c '
import math
for i in range(1001):
    x = i / 100
    print("%g\t%.6f" % (x, math.sin(2 * math.pi * x)))' >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" crests blue | cut -d" " -f1)" -eq 10 ]'
read -r _ top w h < <(pixels "$SHOT" client)
note "plot ${w}x$h below $top rows of menu"
# Pointer at client pixel X, Y (Y counted down from the top of the plot).
point() { xdotool mousemove --window "$WIN" --sync "$1" $(($2 + top)); }
title() { xdotool getwindowname "$WIN"; }

# The left half, top to bottom: x 0 to 5, y unchanged.
half=$(((w - 1) / 2))
point 0 0
xdotool mousedown 1
for x in 40 120 200 $half; do point "$x" $((h - 1)); done
# The rubber band is drawn over the picture while the button is held (the
# window may show it a little after the last move: waited for, not assumed).
band_inside() {
  local black
  black="$(PIXELS_TOP=$top pixels "$SHOT" count black "$((half / 2 - 20)),$((h / 2 - 20)),$((half / 2 + 20)),$((h / 2 + 20))")"
  [ "$black" -lt 1000 ]
}
wait_shot band_inside
xdotool mouseup 1
wait_shot '[ "$(crests)" -eq 5 ]'
note "the rubber band zoomed to $(crests) crests"

keys BackSpace
wait_shot '[ "$(crests)" -eq 10 ]'
note "Backspace went back to ten crests"

# A drag of a few pixels is a click: nothing changes.
point 300 200
xdotool mousedown 1
point 302 203
xdotool mouseup 1
sleep 0.3
shot "$WIN" "$SHOT"
[ "$(crests)" -eq 10 ] || fail "a click of 2x3 pixels zoomed to $(crests) crests"

point 0 0
xdotool mousedown 1
point $half $((h - 1))
xdotool mouseup 1
wait_shot '[ "$(crests)" -eq 5 ]'
keys Home
wait_shot '[ "$(crests)" -eq 10 ]'
note "Home showed the data's range again"
point 0 0
xdotool mousedown 1
point $half $((h - 1))
xdotool mouseup 1
wait_shot '[ "$(crests)" -eq 5 ]'
point 300 200
xdotool click --repeat 2 --delay 80 1
wait_shot '[ "$(crests)" -eq 10 ]'
note "a double click showed the data's range again"

# The readout at the crest of x = 2.25: its highest pixel.
read -r n c1 c2 c3 _ < <(pixels "$SHOT" crests blue)
read -r row _ < <(pixels "$SHOT" rows blue "$c3")
point "$c3" "$row"
for _ in $(seq 50); do [[ "$(title)" == *"  x="* ]] && break; sleep 0.05; done
t="$(title)"
[[ "$t" =~ ^Corvala\ -\ DORERE\.DAT\ \ x=([-0-9.]+)\ y=([-0-9.]+)$ ]] || fail "title '$t' has no readout"
python3 -c "import sys; x, y = float(sys.argv[1]), float(sys.argv[2]); sys.exit(not (abs(x - 2.25) <= 0.04 and abs(y - 1) <= 0.02))" \
  "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" || fail "the readout at the third crest is '$t'"
[[ "${BASH_REMATCH[1]}" =~ \.[0-9]{2}$ ]] || fail "x of a 10-wide range over $w pixels wants two decimals: '$t'"
note "readout: $t"
xdotool mousemove 1000 760
for _ in $(seq 50); do [ "$(title)" = "Corvala - DORERE.DAT" ] && break; sleep 0.05; done
[ "$(title)" = "Corvala - DORERE.DAT" ] || fail "the readout stayed after the pointer left: '$(title)'"

# The wheel about the zero crossing at x = 5: three notches in halve the
# crossings of the curve's row there, and the curve stays under the pointer.
mid=$((w / 2))
read -r rows < <(pixels "$SHOT" rows blue "$mid")
# The row of the curve nearest the middle.
cy="$(python3 -c "import sys; r = [int(v) for v in sys.argv[2:]]; print(min(r, key=lambda v: abs(v - int(sys.argv[1]))))" $((h / 2)) $rows)"
across="$(pixels "$SHOT" crossings blue "$cy")"
[ "$across" -ge 18 ] && [ "$across" -le 22 ] || fail "row $cy crosses the curve $across times before the wheel"
point "$mid" "$cy"
xdotool click --repeat 3 --delay 60 4
# The last notch's picture: half the crossings, the curve still under the pointer.
zoomed_about_pointer() {
  local n
  n="$(pixels "$SHOT" crossings blue "$cy")"
  near="$(pixels "$SHOT" count blue "$((mid - 2)),$((cy - 2)),$((mid + 2)),$((cy + 2))")"
  [ "$n" -ge 8 ] && [ "$n" -le 12 ] && [ "$near" -gt 0 ]
}
shot_until zoomed_about_pointer || true  # the checks below say what is wrong
n="$(pixels "$SHOT" crossings blue "$cy")"
[ "$n" -ge 8 ] && [ "$n" -le 12 ] || fail "three notches of the wheel left $n crossings of row $cy"
[ "$near" -gt 0 ] || fail "after the wheel the curve left the point under the pointer ($mid, $cy)"
note "the wheel zoomed about ($mid, $cy) from $across to $(pixels "$SHOT" crossings blue "$cy") crossings, still on the curve"
keys Home
wait_shot '[ "$(crests)" -eq 10 ]'
# With Ctrl only the horizontal axis zooms: crests stay whole, half as many.
point "$mid" "$cy"
xdotool keydown ctrl click --repeat 3 --delay 60 4 keyup ctrl
wait_shot '[ "$(crests)" -ge 4 ] && [ "$(crests)" -le 6 ]'
read -r _ ty < <(pixels "$SHOT" topmost blue)
[ "$ty" -le 2 ] || fail "Ctrl and the wheel moved the crests down to row $ty"
keys Home
wait_shot '[ "$(crests)" -eq 10 ]'
# With Shift only the vertical one: out, the crests come down from the top.
xdotool keydown shift click --repeat 3 --delay 60 5 keyup shift
wait_shot 'read -r _ ty < <(pixels "$SHOT" topmost blue); [ "$ty" -ge 40 ]'
[ "$(crests)" -eq 10 ] || fail "Shift and the wheel changed the crests to $(crests)"
note "Ctrl zoomed across only, Shift up and down only"
keys Home
wait_shot '[ "$(crests)" -eq 10 ]'

# Moving: a middle-button drag 100 pixels right moves every crest with it.
read -r _ before _ < <(pixels "$SHOT" crests blue)
point 300 200
xdotool mousedown 2
for x in 330 360 400; do point "$x" 200; done
xdotool mouseup 2
# Nothing lies left of x = 0: the first crest is the same one, 100 pixels on.
# The passes of the drag's moves show on the way there: the last is waited for.
moved_by() {  # PIXELS: the first crest lies that far (give or take 2) from before
  read -r _ c _ < <(pixels "$SHOT" crests blue)
  [ $((c - before - $1)) -ge -2 ] && [ $((c - before - $1)) -le 2 ]
}
shot_until moved_by 100 ||
  fail "after a drag of 100 pixels the first crest moved from $before to $c"
note "a middle drag moved the crests from $before to $c"
keys BackSpace
wait_shot 'read -r _ c _ < <(pixels "$SHOT" crests blue); [ "$c" -eq "$before" ]'
# Left shows what lies further left: the crests move a tenth of the box right
# (nothing lies left of x = 0, so the first crest is the same one).
keys Left
step=$((w / 10))
shot_until moved_by "$step" ||
  fail "Left moved the first crest from $before to $c, not by $step pixels"
note "Left moved the first crest from $before to $c"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
