# Shared by the corvala-plot script tests: a scratch folder, the program, a
# small data file with a known picture, and pixel readers.
set -euo pipefail
plot="${CORVALA_PLOT:?set CORVALA_PLOT to the corvala-plot executable}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0
# The texts as written, whatever the person's locale (german.sh says its own).
export LANGUAGE=en

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# Ten rows under a heading: column 1 rises from 0 to 9, column 2 falls from 9
# to 0, column 3 stays at 4. With -s 200x150 the plot box is (4,4)-(195,145),
# so column 1 runs corner to corner from lower left to upper right.
write_cross() {
  printf 'x\tup\tdown\tflat\n' > "$1"
  for i in 0 1 2 3 4 5 6 7 8 9; do printf '%d\t%d\t%d\t4\n' "$i" "$i" $((9 - i)) >> "$1"; done
}

# A picture as a binary PPM (8 bits per channel) on standard output.
png_to_ppm() { /usr/bin/convert "png:$1" -depth 8 "ppm:-"; }
pdf_to_ppm() { pdftoppm -r 72 -aa no -aaVector no -singlefile "$1" "$2" && cat "$2.ppm"; }
