#!/usr/bin/env bash
# Files with dates and times drawn by the exporter: --ticks puts round
# times along the bottom of SVG, PNG and PDF alike (the labels read back as
# text), the date once on the first, also over a range of half an hour; a log written
# with Unix milliseconds is read as times with --time-format unix-ms; a
# wrong time format is refused with status 2.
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
finish
