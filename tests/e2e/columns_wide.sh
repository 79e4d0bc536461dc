#!/usr/bin/env bash
# A file of 40 columns: the column dialog lists a box for each, in a column
# that scrolls. By keyboard: untick box 1, go down to box 30, tick it, OK.
# Column 30 (falling) is then drawn alone, in blue, instead of column 1
# (rising). Started again with -c 1-17, the sixteenth and seventeenth series
# are drawn in colours of their own, the exporter's for the same columns.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
{
  printf 'x'
  for c in $(seq 1 39); do printf '\tc%d' "$c"; done
  printf '\n'
  for i in $(seq 0 10); do
    printf '%d' "$i"
    for c in $(seq 1 39); do
      if [ "$c" -eq 30 ]; then printf '\t%d' $((10 - i)); else printf '\t%d' "$i"; fi
    done
    printf '\n'
  done
} >DORERE.DAT
start_and_read_rising
# The focus starts on OK; box 1 follows OK, Cancel and Help; Down goes on
# through the boxes, the list scrolling along.
down=()
for _ in $(seq 1 29); do down+=(Down); done
choose_falling_by_keys Tab Tab Tab space "${down[@]}" space Return
note "column 30 drawn in blue after the dialog"
quit_cleanly

# Seventeen series, one above the other: the two past the table's fifteen
# have colours of their own, those the exporter gives them.
for i in $(seq 0 10); do
  printf '%d' "$i"
  for c in $(seq 1 17); do printf '\t%d' $((i + 20 * c)); done
  printf '\n'
done >seventeen.dat
find_plot_and_xclip
"$PLOT" -c 1-17 -o wide.svg seventeen.dat || fail "the exporter failed"
mapfile -t strokes < <(grep -o 'stroke="#[0-9a-f]*"' wide.svg | cut -d'#' -f2 | tr -d '"')
[ "${#strokes[@]}" -eq 17 ] || fail "the exporter drew ${#strokes[@]} series, not 17"
[ "$(printf '%s\n' "${strokes[@]}" | sort -u | wc -l)" -eq 17 ] || fail "two of the 17 series share a colour"
start_corvala -c 1-17 seventeen.dat
for colour in "${strokes[15]}" "${strokes[16]}"; do
  wait_shot '[ "$(pixels "$SHOT" count '"$colour"' all)" -ge 100 ]'
done
note "series 16 and 17 drawn in ${strokes[15]} and ${strokes[16]}, as the exporter draws them"
quit_cleanly
