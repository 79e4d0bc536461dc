#!/usr/bin/env bash
# Every column of a wide file can be drawn: a file of an abscissa and 64
# series (series N at the level N * 100) read whole, -c 13-64 draws the 52
# asked for, one above the other in column order, each in a colour of its own
# (the table's fifteen, then derived ones), and the legend names them in order.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

python3 - > wide.dat <<'PY'
print("\t".join(["x"] + ["c%d" % c for c in range(1, 65)]))
for i in range(11):
    print("\t".join([str(i)] + [str(c * 100 + i) for c in range(1, 65)]))
PY
"$plot" -v -l -c 13-64 -s 600x900 -o wide.svg wide.dat 2>verbose.txt || fail "wide.dat: $(cat verbose.txt)"
grep -q "wide.dat: separator tab, names row, abscissa column 1; 11 rows of 65 columns, 0 missing values" verbose.txt ||
  fail "--verbose said: $(cat verbose.txt)"
python3 - wide.svg <<'PY' || fail "the 52 series of -c 13-64"
import sys
import xml.etree.ElementTree as ET
ns = "{http://www.w3.org/2000/svg}"
root = ET.parse(sys.argv[1]).getroot()
# The series' lines, not the legend's strokes of two points.
lines = [l for l in root.findall(ns + "polyline") if len(l.get("points").split()) > 2]
strokes = [l.get("stroke") for l in lines]
assert len(lines) == 52, len(lines)
assert strokes[:3] == ["#0000ff", "#ff0000", "#ff00ff"], strokes[:3]
assert len(set(strokes)) == 52, "colours repeat: %s" % strokes
assert "#000000" not in strokes, "a series drawn in the background's colour"
def mean_y(l):
    pts = [tuple(map(float, p.split(","))) for p in l.get("points").split()]
    return sum(y for _, y in pts) / len(pts)
ys = [mean_y(l) for l in lines]
assert all(a > b for a, b in zip(ys, ys[1:])), "series out of column order: %s" % ys
names = [t.text for t in root.findall(ns + "text") if t.text and t.text.startswith("c")]
assert names == ["c%d" % c for c in range(13, 65)], names
marks = [l.get("stroke") for l in root.findall(ns + "polyline") if len(l.get("points").split()) == 2]
assert marks == strokes, "the legend's colours are not the series': %s" % marks
PY

# Past the flag table: refused, as any column that cannot be.
"$plot" -c 13-32768 -o none.svg wide.dat 2>err.txt && fail "-c 13-32768 was taken"
grep -q "bad column list '13-32768'" err.txt || fail "-c 13-32768 said: $(cat err.txt)"
finish
