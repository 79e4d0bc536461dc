#!/usr/bin/env bash
# The options that shape the picture as the window's settings do: ranges,
# logarithmic axes, ticks, headings, the range of the columns drawn and the
# light theme, each seen in the picture; and the wrong ones refused with
# exit status 2 and a line saying why.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
check() { python3 "$here/../../lib/pixels.py" - check "$@"; }

write_cross cross.dat
black=000000 white=ffffff blue=0000ff red=ff0000

# The light theme: the page and box white, the heading nearly black, column 1
# in the light theme's blue, nothing of the dark theme's colours.
"$plot" --theme light -c 1 -s 200x150 -o light.png cross.dat || fail "light theme"
png_to_ppm light.png | check 200 150 "only:$white,202020,1f4eb4" "count:1f4eb4:150" "inbox:0,0,80,20:202020:10" \
  "at:0,0:$white" "at:199,149:$white" || fail "light theme: white page, dark heading, dark blue series"
"$plot" --theme dark -c 1 -s 200x150 -o dark.png cross.dat || fail "dark theme"
"$plot" -c 1 -s 200x150 -o default.png cross.dat || fail "default theme"
cmp -s dark.png default.png || fail "--theme dark is not the default picture"
"$plot" --theme light -o light.svg cross.dat || fail "light svg"
grep -q '<rect x="0" y="0" width="100%" height="100%" fill="#ffffff"/>' light.svg || fail "svg: no white page"
"$plot" --theme light -o light.pdf cross.dat || fail "light pdf"
pdf_to_ppm light.pdf page | check 800 600 "at:600,450:$white" "count:1f4eb4:300" "nonein:0,0,799,599:$black" ||
  fail "pdf: the light page"

# A range shows that part: column 1 from 0 to 9 on a horizontal range of 0 to
# 18 fills only the box's left half, and on 9:18 only its first column.
"$plot" -c 1 -s 200x150 --x-range 0:18 -o half.png cross.dat || fail "--x-range"
png_to_ppm half.png | check 200 150 "inbox:4,4,99,145:$blue:80" "nonein:101,4,195,145:$blue" ||
  fail "--x-range 0:18 does not put the series in the left half"
"$plot" -c 1 -s 200x150 --y-range=-9:9 -o low.png cross.dat || fail "--y-range"
png_to_ppm low.png | check 200 150 "inbox:4,4,195,74:$blue:80" "nonein:4,78,195,145:$blue" ||
  fail "--y-range -9:9 does not put the rising series in the upper half"

# Column 3 stays at 4: fitted to every column (0 to 9) it is a line a little
# below the middle; fitted to the columns drawn its range is empty, so it
# lies in the middle, and the heading says 4.00 4.00 rather than 0.00 9.00.
"$plot" -c 3 -s 200x150 -o every.svg cross.dat || fail "fit every"
"$plot" -c 3 -s 200x150 --fit drawn -o drawn.svg cross.dat || fail "--fit drawn"
grep -q '>     0.00      9.00  </text>' every.svg || fail "the heading of every column"
grep -q '>     4.00      4.00  </text>' drawn.svg || fail "--fit drawn: the heading of the columns drawn"
"$plot" -c 1 -s 200x150 --fit every -o every.png cross.dat || fail "--fit every"
"$plot" -c 1 -s 200x150 -o plain.png cross.dat || fail "plain"
cmp -s every.png plain.png || fail "--fit every is not the default picture"

# Headings and ticks are drawn; log axes leave out values at or below 0.
"$plot" -c 1 -s 200x150 --title Title --x-label Across --y-label Up --ticks -o texts.svg cross.dat || fail "texts"
for t in Title Across Up; do grep -q ">$t</text>" texts.svg || fail "svg: no $t"; done
grep -q '>0</text>' texts.svg || fail "svg: no tick numbers"
printf '1\t1\n10\t10\n100\t100\n' > powers.dat
"$plot" -c 1 --log xy --ticks -o log.svg powers.dat || fail "--log xy"
[ "$(grep -c '>10</text>' log.svg)" -eq 2 ] || fail "--log xy: 10 is not marked on both axes"
! grep -q '>50</text>' log.svg || fail "--log xy: 50 marked as on a linear axis"
"$plot" -c 1 --ticks -o linear.svg powers.dat || fail "linear ticks"
grep -q '>50</text>' linear.svg || fail "without --log, 50 is not marked on a linear axis from 1 to 100"

# Wrong values: exit status 2 and why.
expect_refused() {
  local why="$1"
  shift
  local err status=0
  err="$("$plot" "$@" -o x.png cross.dat 2>&1 >/dev/null)" || status=$?
  [ "$status" -eq 2 ] || fail "$* gave status $status, not 2"
  case "$err" in *"$why"*) ;; *) fail "$*: '$err' does not say '$why'" ;; esac
  [ ! -e x.png ] || fail "$*: a picture was written"
}
expect_refused "bad horizontal range '5'" --x-range 5
expect_refused "lower end of the vertical axis must be below its upper end" --y-range 3:1
expect_refused "upper end of the horizontal axis is not a number" --x-range 1:2,5
expect_refused "unknown logarithmic axes 'z'" --log z
expect_refused "must be above 0 on a logarithmic scale" --log x --x-range 0:5
expect_refused "unknown style 'bars'" --style bars
expect_refused "unknown fit 'some'" --fit some
expect_refused "unknown theme 'blue'" --theme blue
finish
