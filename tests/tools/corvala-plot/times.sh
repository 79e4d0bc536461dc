#!/usr/bin/env bash
# Files with dates and times drawn by the exporter: --ticks puts round
# times along the bottom of SVG, PNG and PDF alike (the labels read back as
# text), the date once on the first, also over a range of half an hour
# given in seconds or as times (after either colon rule or ".."); a log
# written with Unix milliseconds is read as times with --time-format unix-ms;
# times on standard input draw what the named file draws; a wrong time
# format, a range of times on an axis of numbers, a range that cannot be
# parted and a logarithmic axis of times are refused with status 2.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

python3 - <<'PY'
import math
with open("day.csv", "w") as f:
    f.write("when,load\n")
    for m in range(0, 24 * 60, 10):
        f.write("2024-01-05 %02d:%02d:00,%.3f\n" % (m // 60, m % 60, 2 + math.sin(m / 120)))
with open("ms.csv", "w") as f:
    f.write("t,v\n")
    for s in range(0, 3600, 60):
        f.write("%d,%d\n" % ((1704459600 + s) * 1000, s % 7))
PY
labels() { grep -o '>[0-9A-Z][0-9a-z: -]*</text>' "$1" | sed 's/^>//; s/<.*//' | tr '\n' '|'; }

"$plot" --ticks -o day.svg day.csv || fail "a day's log with ticks"
l="$(labels day.svg)"
[[ "$l" =~ ^2024-01-05\ 00:00\|([0-9][0-9]:00\|)+$ && "$l" == *"|12:00|"* ]] || fail "the day's labels are '$l'"
"$plot" --ticks -o day.png day.csv || fail "png"
"$plot" --ticks -o day.pdf day.csv || fail "pdf"
[ -s day.png ] && [ -s day.pdf ] || fail "no png or pdf"

# A range of a time axis in seconds since 1970: 06:00 to 06:30.
"$plot" --ticks --x-range "1704434400:1704436200" -o zoom.svg day.csv || fail "a half hour's range"
l="$(labels zoom.svg)"
[[ "$l" =~ ^2024-01-05\ 06:00\|(06:[0-5][0-9]\|)+$ && "$l" == *"|06:30|" ]] || fail "half an hour's labels are '$l'"

# The same half hour typed as times: the same picture.
for range in "2024-01-05 06:00:2024-01-05 06:30" "2024-01-05T06:00:00Z..2024-01-05T06:30:00Z" \
  "2024-01-05 06:00..1704436200" "2024-01-05T07:00:00+01:00:2024-01-05 06:30:00"; do
  "$plot" --ticks --x-range "$range" -o typed.svg day.csv || fail "--x-range '$range'"
  cmp -s zoom.svg typed.svg || fail "--x-range '$range' draws other labels: $(labels typed.svg)"
done
# A vertical axis of times: the clock of a day, ranges of times of day.
printf '%s\n' "2024-01-01,08:00" "2024-01-02,09:30" "2024-01-03,12:15" "2024-01-04,10:00" >clock.csv
"$plot" --ticks -c 1 --y-range "32400:39600" -o seconds.svg clock.csv || fail "a range of times of day in seconds"
[[ "$(labels seconds.svg)" == *"|09:30|"*"|10:30|"* ]] || fail "times of day are labelled '$(labels seconds.svg)'"
"$plot" --ticks -c 1 --y-range "09:00:11:00" -o clock.svg clock.csv || fail "a range of times of day"
cmp -s seconds.svg clock.svg || fail "09:00:11:00 is not 32400:39600: $(labels clock.svg)"

# Standard input with times draws what the file draws, whatever the layout.
python3 - <<'PY'
with open("joined.txt", "w") as f:
    f.write("date time value\n")
    for m in range(0, 600, 7):
        f.write("2024-01-05 %02d:%02d:00 %d\n" % (m // 60, m % 60, m % 13))
with open("vmstat.txt", "w") as f:
    f.write("r free timestamp\n")
    for m in range(0, 600, 7):
        f.write("1 %d 2024-01-05 %02d:%02d:00\n" % (1000 + m % 50, m // 60, m % 60))
with open("iso.dat", "w") as f:
    for i in range(40000):
        f.write("2024-01-05T%02d:%02d:%02d.%03dZ\t%d\n" % (i // 3600 % 24, i // 60 % 60, i % 60, i % 1000, i % 97))
PY
for f in day.csv joined.txt vmstat.txt iso.dat; do
  "$plot" --ticks -c 1,2 -o named.svg "$f" || fail "$f"
  "$plot" --ticks -c 1,2 -o piped.svg - <"$f" || fail "$f on standard input"
  # Through a pipe, so it is read as it comes rather than as a file.
  cat "$f" | "$plot" --ticks -c 1,2 -o streamed.svg - || fail "$f through a pipe"
  [[ "$(labels named.svg)" == *:* ]] || fail "$f: no times along the axis: $(labels named.svg)"
  cmp -s named.svg piped.svg && cmp -s named.svg streamed.svg || fail "$f on standard input draws otherwise"
done

"$plot" --ticks --time-format unix-ms -o ms.svg ms.csv || fail "unix-ms"
l="$(labels ms.svg)"
[[ "$l" =~ ^2024-01-05\ 13:00\|(13:[0-5][0-9]\|)+$ ]] || fail "an hour in milliseconds is labelled '$l'"
"$plot" --ticks -o ms-numbers.svg ms.csv || fail "milliseconds as numbers"
[[ "$(labels ms-numbers.svg)" != *":"* ]] || fail "without --time-format milliseconds are numbers"

set +e
"$plot" --time-format unixtime -o x.svg day.csv 2>err.txt
status=$?
set -e
[ "$status" -eq 2 ] || fail "a wrong time format gave status $status"
grep -q "bad time format 'unixtime'" err.txt || fail "no sentence for a wrong time format: $(cat err.txt)"
refused() {  # SENTENCE ARGS...: status 2, the sentence said, no picture
  local why="$1" status=0
  shift
  rm -f refused.svg
  "$plot" "$@" -o refused.svg 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "$* gave status $status"
  grep -qF "$why" err.txt || fail "$*: '$(cat err.txt)' does not say '$why'"
  [ ! -e refused.svg ] || fail "$*: a picture was written"
}
refused "the horizontal axis shows numbers, not times" --x-range 2024-01-05..2024-01-06 ms.csv
refused "bad horizontal range '13:00:14'" --x-range 13:00:14 day.csv
refused "the lower end of the horizontal axis must be before its upper end" --x-range 2024-01-06..2024-01-05 day.csv
refused "the upper end of the vertical axis is not a time" --y-range 09:00..noon clock.csv
refused "the horizontal axis shows times: it cannot have a logarithmic scale" --log x day.csv
# The vertical axis holds times when the columns drawn do: sunrise alone, not beside the temperature.
printf 'day\tsunrise\ttemp\n2024-01-05\t08:17\t-2.5\n2024-01-06\t08:16\t1\n' >sun.dat
"$plot" -c 1 --ticks --y-range 08:10..08:20 -o sun.svg sun.dat || fail "sunrise alone on a range of times of day"
[[ "$(labels sun.svg)" == *"|08:15:00|"* ]] || fail "sunrise alone is labelled '$(labels sun.svg)'"
refused "the vertical axis shows numbers, not times" -c 1,2 --y-range 08:10..08:20 sun.dat
finish
