#!/usr/bin/env bash
# A million points in the window, as a person reads them: ten crests of a
# sine drawn a thousand points to a pixel column show as ten crests; a
# rubber band over the left half shows five, and Home brings the ten back,
# each picture whole.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
python3 -c '
import math, sys
out = sys.stdout
for i in range(1000001):
    x = i / 100000
    out.write("%.5f\t%.6f\n" % (x, math.sin(2 * math.pi * x)))' >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(crests)" -eq 10 ]'
note "a million points show as $(crests) crests"
read -r _ top w h < <(pixels "$SHOT" client)
point() { xdotool mousemove --window "$WIN" --sync "$1" $(($2 + top)); }

half=$(((w - 1) / 2))
point 0 0
xdotool mousedown 1
for x in 40 120 200 $half; do point "$x" $((h - 1)); done
xdotool mouseup 1
wait_shot '[ "$(crests)" -eq 5 ]'
note "the left half shows $(crests) crests"

keys Home
wait_shot '[ "$(crests)" -eq 10 ]'
note "Home showed the ten crests again"
