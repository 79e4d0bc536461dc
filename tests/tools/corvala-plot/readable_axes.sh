#!/usr/bin/env bash
# Tick numbers and the heading are never cut at the picture's edge: in small
# pictures, with long numbers or a first time that carries its date, every
# text below the heading lies inside the plot box (the window shows the box
# only), and a number that has room there is still drawn.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
check() { python3 "$here/../../lib/pixels.py" - check "$@"; }
white=ffffff

printf 'time\tv\n2024-01-05T06:00:00.0Z\t1\n2024-01-05T06:00:00.15Z\t2\n2024-01-05T06:00:00.3Z\t3\n' >tenths.dat
printf '123456789.123\t1\n123456789.125\t2\n' >longx.dat
printf '0\t-123456.789\n1\t-123400.5\n2\t-123300.1\n' >longy.dat
printf '0\t0\n1\t1\n' >plain.dat

# name, file, size, and whether numbers must still show along the bottom.
while read -r name file size numbers; do
  w="${size%x*}" h="${size#*x}"
  "$plot" --ticks -s "$size" -o "$name.png" "$file" || { fail "$name: no picture"; continue; }
  # Below the heading's line (its baseline 15 under the box's top edge).
  below=$((19 + 4))
  checks=("nonein:0,$below,3,$((h - 1)):$white" "nonein:$((w - 4)),$below,$((w - 1)),$((h - 1)):$white")
  # The numbers along the bottom: their rows, inside the box.
  [ "$numbers" = yes ] && checks+=("inbox:4,$((h - 19)),$((w - 5)),$((h - 11)):$white:20")
  png_to_ppm "$name.png" | check "$w" "$h" "${checks[@]}" || fail "$name: a text is cut at the edge, or no numbers"
done <<'CASES'
first-time-with-its-date tenths.dat 120x90 yes
long-numbers-across longx.dat 80x60 no
long-numbers-up longy.dat 44x120 no
plain-small plain.dat 120x90 yes
CASES

# The heading starts at the box's edge, not in the border the window hides.
"$plot" -s 200x150 -o heading.png longy.dat || fail "heading picture"
png_to_ppm heading.png | check 200 150 "nonein:0,0,3,149:$white" "inbox:4,0,9,30:$white:5" ||
  fail "the heading starts in the border"

# The first time of the axis without its date where the whole one has no
# room (06:00, as a later tick at a whole minute reads); with room, dated.
labels() { grep -o '>[^<]*</text>' "$1" | sed 's/^>//; s/<.*//' | tr '\n' '|'; }
"$plot" --ticks -s 120x90 -o tenths.svg tenths.dat || fail "svg"
[[ "$(labels tenths.svg)" == *"|06:00|"* && "$(labels tenths.svg)" != *"2024-01-05"* ]] ||
  fail "the first time in 120 pixels: $(labels tenths.svg)"
"$plot" --ticks -s 400x90 -o wide.svg tenths.dat || fail "wide svg"
[[ "$(labels wide.svg)" == *"|2024-01-05 06:00:00.00|"* ]] || fail "the first time in 400 pixels: $(labels wide.svg)"

finish
