#!/usr/bin/env bash
# corvala-plot draws a known file into PNG, SVG and PDF; each picture is read
# back: the black box, the series in their colours where they must lie, and
# the heading's white text.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
check() { python3 "$here/../../lib/pixels.py" - check "$@"; }

write_cross cross.dat
black=000000 white=ffffff blue=0000ff red=ff0000 pink=ff00ff

# --- PNG: exact pixels, rows counted down from the top. Column 1 in blue from
# the lower left to the upper right, column 2 in red the other way (drawn
# later, so it wins where they cross).
if "$plot" -c 1,2 -s 200x150 -o cross.png cross.dat 2>err.txt; then
  [ ! -s err.txt ] || fail "png: a successful export wrote to standard error: $(cat err.txt)"
  png_to_ppm cross.png > cross.ppm
  check 200 150 \
    at:4,145:$blue at:195,4:$blue at:4,4:$red at:195,145:$red \
    at:0,149:$black at:199,0:$black at:150,119:$black \
    count:$blue:150 count:$red:150 count:$white:20 \
    "inbox:0,0,120,49:$white:20" \
    "only:$black,$white,$blue,$red" < cross.ppm || fail "png pixels"
else
  fail "png export failed: $(cat err.txt)"
fi

# Three visible columns: the third series is pink, the third colour.
"$plot" -c 1-3 -s 200x150 -o three.png cross.dat || fail "png export of three columns"
png_to_ppm three.png | check 200 150 count:$blue:100 count:$red:100 count:$pink:150 \
  || fail "png: three series in blue, red and pink"

# The default is column 1 only, as the program starts.
"$plot" -s 200x150 -o default.png cross.dat || fail "png export with default columns"
png_to_ppm default.png | check 200 150 count:$blue:150 "only:$black,$white,$blue" \
  || fail "png: the default draws column 1 only"

# A second file is imported as a further data set: its columns come after the
# first file's, so global column 5 is the second file's column 1.
write_cross second.dat
"$plot" -c 5 -s 200x150 -o import.png cross.dat second.dat || fail "png export of two files"
png_to_ppm import.png | check 200 150 at:4,145:$blue at:195,4:$blue "only:$black,$white,$blue" \
  || fail "png: column 5 is the imported file's column 1"

# --- SVG: parsed; one polyline per visible series, the box as a rect.
"$plot" -c 1,2 -s 200x150 -o cross.svg cross.dat || fail "svg export"
python3 - cross.svg <<'PY' || fail "svg structure"
import sys
import xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == ns + "svg", root.tag
assert (root.get("width"), root.get("height")) == ("200", "150"), root.attrib
lines = root.findall(ns + "polyline")
assert [l.get("stroke") for l in lines] == ["#0000ff", "#ff0000"], [l.attrib for l in lines]
def pts(l):
    return [tuple(map(float, p.split(","))) for p in l.get("points").split()]
blue, red = pts(lines[0]), pts(lines[1])
# SVG y runs down: the plot's (4,4) is the pixel centre (4.5, 145.5).
assert blue[0] == (4.5, 145.5) and blue[-1] == (195.5, 4.5), blue
assert red[0] == (4.5, 4.5) and red[-1] == (195.5, 145.5), red
assert len(blue) >= 10 and len(red) >= 10
boxes = [r for r in root.findall(ns + "rect")
         if (r.get("x"), r.get("y"), r.get("width"), r.get("height")) == ("4", "4", "192", "142")]
assert len(boxes) == 1 and boxes[0].get("fill") == "#000000", [r.attrib for r in root.findall(ns + "rect")]
texts = [t for t in root.findall(ns + "text")]
assert len(texts) == 1 and texts[0].get("fill") == "#ffffff", [t.attrib for t in texts]
assert texts[0].text.split() == ["0.00", "9.00"], repr(texts[0].text)
PY

# --- PDF: rendered without smoothing, checked as pixels.
"$plot" -c 1,2 -s 200x150 -o cross.pdf cross.dat || fail "pdf export"
if pdf_to_ppm cross.pdf rendered > page.ppm; then
  check 200 150 \
    at:4,145:$blue:1 at:195,4:$blue:1 at:4,4:$red:1 at:195,145:$red:1 \
    at:150,119:$black at:0,149:$black \
    count:$blue:150 count:$red:150 count:$white:20 "inbox:0,0,120,49:$white:20" < page.ppm \
    || fail "pdf pixels"
else
  fail "pdftoppm could not read the PDF"
fi

finish
