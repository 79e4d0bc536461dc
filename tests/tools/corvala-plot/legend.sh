#!/usr/bin/env bash
# --legend: a box at the top right with one line per series in its colour,
# named from the file's heading line ("column N" where there is none, the
# file's name once there are several), as pixels in a PNG and as text in an
# SVG and a PDF. Without it the picture has no legend.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
check() { python3 "$here/../../lib/pixels.py" - check "$@"; }

write_cross cross.dat
printf '1\t5\t6\n2\t6\t5\n' > plain.dat
black=000000 white=ffffff blue=0000ff red=ff0000 pink=ff00ff grey=c0c0c0

# At 200x150 the plot box is (4,4)-(195,145) and the heading's line is at the
# top (the checks count rows down from the top): the legend's box hangs from just below it at the right edge, the
# series' strokes and names inside it, and nothing of the data shows there.
"$plot" --legend -c 1,2 -s 200x150 -o legend.png cross.dat || fail "png export with a legend"
png_to_ppm legend.png > legend.ppm
check 200 150 "inbox:150,27,195,54:$grey:100" "inbox:150,27,195,54:$blue:20" \
  "inbox:150,27,195,54:$red:20" "nonein:123,0,199,26:$grey" < legend.ppm || fail "png: the legend's box and series"
python3 - legend.ppm <<'PY' || fail "png: the legend covers the heading or shows data"
import sys
data = open(sys.argv[1], "rb").read()
w, h = 200, 150
px = data[-w * h * 3:]
def c(x, y): i = ((h - 1 - y) * w + x) * 3; return px[i:i + 3].hex()
# The rim's top and bottom rows, and no grey above the box (the heading's rows).
top = max(y for y in range(h) if c(190, y) == "c0c0c0")
bottom = min(y for y in range(h) if c(190, y) == "c0c0c0")
assert top < 125, top
assert top - bottom > 20, (top, bottom)
# The two names' rows: blue strokes above red ones.
blue = [y for y in range(bottom, top) for x in range(150, 195) if c(x, y) == "0000ff"]
red = [y for y in range(bottom, top) for x in range(150, 195) if c(x, y) == "ff0000"]
assert min(blue) > max(red), (min(blue), max(red))
PY
"$plot" -c 1,2 -s 200x150 -o plain.png cross.dat || fail "png export without a legend"
png_to_ppm plain.png | check 200 150 "nonein:0,0,199,149:$grey" "only:$black,$white,$blue,$red" \
  || fail "png: without --legend there is no legend"

# SVG: the names are text, in the series' colours; "column N" for a column
# without a name, and the files' names with more than one file.
"$plot" -l -c 1-3 -o legend.svg cross.dat || fail "svg export with a legend"
grep -q 'fill="#0000ff"[^>]*>up</text>' legend.svg || fail "svg: 'up' in blue"
grep -q 'fill="#ff0000"[^>]*>down</text>' legend.svg || fail "svg: 'down' in red"
grep -q 'fill="#ff00ff"[^>]*>flat</text>' legend.svg || fail "svg: 'flat' in pink"
"$plot" -c 1-3 -o plain.svg cross.dat || fail "svg export without a legend"
! grep -q '>up</text>' plain.svg || fail "svg: a name without --legend"
"$plot" --legend -c 1,5 -o two.svg cross.dat plain.dat || fail "svg export of two files"
grep -q '>up (cross.dat)</text>' two.svg || fail "svg: the first file's name"
grep -q '>column 5 (plain.dat)</text>' two.svg || fail "svg: a column without a name"

# Names with characters XML refuses (U+FFFE, U+FFFF, control characters,
# bytes of no UTF-8) still give an SVG that is XML.
printf 'x\tbad\xef\xbf\xbe\tworse\xef\xbf\xbf\x01\xe9\n1\t2\t3\n2\t3\t1\n' > odd.dat
"$plot" --legend -c 1,2 -o odd.svg odd.dat || fail "svg export of odd names"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' odd.svg 2>err.txt ||
  fail "svg of odd names is not XML: $(tail -1 err.txt)"
grep -q '>bad&#65533;</text>' odd.svg || fail "svg: U+FFFE not shown as the replacement character"

# PDF: the names are in the page's text.
"$plot" --legend -c 1,2 -o legend.pdf cross.dat || fail "pdf export with a legend"
if command -v pdftotext > /dev/null; then
  pdftotext legend.pdf - | grep -q 'down' || fail "pdf: the name as text"
else
  grep -aq '(down)' legend.pdf || fail "pdf: the name as text"
fi

"$plot" --help | grep -q -- '--legend' || fail "--help tells of --legend"
finish
