#!/usr/bin/env bash
# Files, Print with no printer installed: the page goes into a PDF file (the
# print dialog's "Print to File (PDF)", or the file dialog that stands in for
# it), and that page shows the plot in the light colours Print offers first
# (paper is white): a white page, column 1 in a dark blue, no black box.
# The window answers meanwhile. Both dialogs name the file "Corvala plot.pdf"
# by themselves; Return takes it.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"
for i in $(seq 0 199); do printf '%d\t%d\n' "$i" "$i"; done >DORERE.DAT
start_display
start_corvala
keys alt+f r
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'

keys alt+f p
dlg="$(wait_window '^Print$')"
focus "$dlg"
keys Return
pdf=""
for _ in $(seq 200); do
  for f in "Corvala plot.pdf" "$HOME/Corvala plot.pdf"; do
    if [ -s "$f" ] && pdfinfo "$f" >/dev/null 2>&1; then pdf="$f"; break 2; fi
  done
  app_alive_or_gone
  sleep 0.05
done
[ -n "$pdf" ] || fail "no PDF was printed"
pages="$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')"
[ "$pages" = "1" ] || fail "the PDF has $pages pages"
pdftoppm -r 150 -singlefile "$pdf" "$E2E_TMP/page"
page="$E2E_TMP/page.ppm"
read -r pw ph < <(head -c 32 "$page" | sed -n 2p)
# The middle half of the page across, the upper half down: the picture's middle.
mid="$((pw / 4)),$((ph / 8)),$((pw * 3 / 4)),$((ph / 2))"
pixels "$page" check "$pw" "$ph" "inbox:$mid:white:$((pw * ph / 16))" "nonein:$mid:000000" \
  "count:1f4eb4:200" "nonein:0,0,$((pw - 1)),$((ph - 1)):blue" "nonein:0,0,$((pw - 1)),$((ph - 1)):c0281e" ||
  fail "the page is not the light plot of column 1 alone"
note "printed into $pages page of $pdf"

focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
