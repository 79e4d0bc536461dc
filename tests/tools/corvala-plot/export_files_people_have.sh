#!/usr/bin/env bash
# Files in the shapes people have draw with no option: missing values are
# gaps that break the line and widen no range, --verbose says how each file
# was read.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

lines_in() { grep -c '<polyline' "$1" || true; }

# One series 0..9 with row 5 missing: two lines, the range still 0 to 9.
{ printf 'x\ty\n'; for i in 0 1 2 3 4 6 7 8 9; do printf '%d\t%d\n' "$i" "$i"; done; } > whole.dat
{ printf 'x\ty\n'; for i in 0 1 2 3 4 5 6 7 8 9; do
    if [ "$i" = 5 ]; then printf '5\tNA\n'; else printf '%d\t%d\n' "$i" "$i"; fi; done; } > gap.dat
sed 's/\t/,/; s/NA//' gap.dat > gap.csv
for f in gap.dat gap.csv; do
  "$plot" -s 200x150 -o "$f.svg" "$f" 2>err.txt || fail "$f: $(cat err.txt)"
  [ "$(lines_in "$f.svg")" -eq 2 ] || fail "$f: the line does not break at the gap ($(lines_in "$f.svg") lines)"
  grep -q '     0.00      9.00' "$f.svg" || fail "$f: the gap changed the range: $(grep -o '[-0-9. ]*9.00[ ]*' "$f.svg" | head -1)"
done
"$plot" -s 200x150 -o whole.svg whole.dat
[ "$(lines_in whole.svg)" -eq 1 ] || fail "a file with no gap draws $(lines_in whole.svg) lines"

# A short row's cells are gaps too, not drops to 0.
printf '0\t5\t6\n1\t6\n2\t7\t8\n' > ragged.dat
"$plot" -c 2 -s 200x150 -o ragged.svg ragged.dat 2>err.txt || fail "ragged: $(cat err.txt)"
grep -q '     5.00      8.00' ragged.svg || fail "a short row widened the range: $(grep -o 'text[^<]*' ragged.svg | head -2)"

# Saved and read back, a gap stays a gap.
printf '1\tNA\t3\n2\t5\t4\n' > na.txt
"$plot" -v -c 1-2 -o na.svg na.txt 2>verbose.txt || fail "na.txt: $(cat verbose.txt)"
grep -q "na.txt: separator tab, abscissa column 1; 2 rows of 3 columns, 1 missing values" verbose.txt ||
  fail "--verbose said: $(cat verbose.txt)"
printf '# t   U\n  0   1.5\n  1   2.25\n' > aligned.dat
"$plot" --verbose -o a.svg aligned.dat 2>verbose.txt || fail "aligned.dat: $(cat verbose.txt)"
grep -q "aligned.dat: separator space, names row, abscissa column 1; 2 rows of 2 columns, 0 missing values" verbose.txt ||
  fail "--verbose said: $(cat verbose.txt)"
"$plot" -o quiet.svg aligned.dat 2>quiet.txt
[ ! -s quiet.txt ] || fail "without --verbose something was said: $(cat quiet.txt)"
"$plot" --help | grep -q -- "--verbose" || fail "--help does not show --verbose"

# Quoted thousands read whole: "1,234.5" is 1234.5, not 1.
printf '"t","n"\n"0","1,000"\n"1","1,234.5"\n' > quoted.csv
"$plot" -s 200x150 -o quoted.svg quoted.csv 2>err.txt || fail "quoted.csv: $(cat err.txt)"
grep -q '  1000.00   1234.50' quoted.svg || fail "quoted thousands: $(grep -o 'text[^<]*' quoted.svg | head -2)"
# Rows, and nothing to draw: one line, status 1.
printf 't\tv\n1\tNA\n2\t-\n' > none.dat
set +e
"$plot" -o none.svg none.dat 2>err.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "nothing to draw gave status $status"
grep -qx "corvala-plot: none.dat: The file has rows, but the columns to draw hold no numbers" err.txt ||
  fail "nothing to draw said: $(cat err.txt)"

# An id column first is passed over; --x picks the abscissa, or the row number.
printf 'host,load,mem\nalpha,1,20\nbeta,3,40\ngamma,2,30\n' > hosts.csv
"$plot" -v -c 1 -s 200x150 -o hosts.svg hosts.csv 2>verbose.txt || fail "hosts.csv: $(cat verbose.txt)"
grep -q "text columns 1 skipped" verbose.txt || fail "--verbose said: $(cat verbose.txt)"
grep -q '    20.00     40.00' hosts.svg || fail "the id column: $(grep -o 'text[^<]*' hosts.svg | head -2)"
printf '5\t7\n6\t9\n8\t1\n' > r.dat
"$plot" --x row -c 2 -s 200x150 -o row.svg r.dat 2>err.txt || fail "--x row: $(cat err.txt)"
grep -q '     1.00      9.00' row.svg || fail "--x row: $(grep -o 'text[^<]*' row.svg | head -2)"
"$plot" --x 2 -c 1 -s 200x150 -o x2.svg r.dat 2>err.txt || fail "--x 2: $(cat err.txt)"
grep -q '     5.00      8.00' x2.svg || fail "--x 2: $(grep -o 'text[^<]*' x2.svg | head -2)"
# Numbers above the names are no rows: the names below them name the series.
printf '3\nt,v\n0,1\n1,2\n2,3\n' > count.csv
"$plot" -l -s 300x200 -o count.svg count.csv 2>err.txt || fail "count.csv: $(cat err.txt)"
grep -q '>v<' count.svg || fail "the names under the count name no series: $(grep -o '<text[^<]*<' count.svg | tr '\n' ' ')"
grep -q '     1.00      3.00' count.svg || fail "count.csv: $(grep -o 'text[^<]*' count.svg | head -2)"
# A units row under the names, and a file of 40 columns: each case the
# options, then what its picture holds (a legend text, or the lines drawn;
# with no -c only the first column is).
printf 't\tflow\tp\ns\tl/min\tbar\n0\t1\t5\n1\t2\t6\n2\t4\t5\n' > units.dat
{
  printf 'x'; for c in $(seq 1 40); do printf '\tc%d' "$c"; done; printf '\n'
  for i in 0 1 2; do printf '%d' "$i"; for c in $(seq 1 40); do printf '\t%d' $((i + c)); done; printf '\n'; done
} > forty.dat
while IFS='|' read -r file opts want; do
  read -ra args <<<"$opts"
  "$plot" "${args[@]}" -s 300x200 -o case.svg "$file" 2>err.txt || fail "$file $opts: $(cat err.txt)"
  case "$want" in
    lines=*)
      n="${want#lines=}"
      [ "$(lines_in case.svg)" -eq "$n" ] || fail "$file $opts: $(lines_in case.svg) lines, not $n"
      # Each line passes through its 3 rows' points, each at a place of its own.
      [ "$(grep -o 'points="[^"]*"' case.svg | cut -d'"' -f2 |
        awk '{ delete seen; n = 0; for (i = 1; i <= NF; i++) if (!seen[$i]++) n++; print n }' | sort -u)" = 3 ] ||
        fail "$file $opts: a line lacks one of its 3 points" ;;
    *) grep -qF ">$want<" case.svg || fail "$file $opts: no '$want' in $(grep -o '<text[^<]*<' case.svg | tr '\n' ' ')" ;;
  esac
done <<'CASES'
units.dat|-l -c 1-2|flow [l/min]
units.dat|-l -c 1-2|p [bar]
forty.dat|-c 1-40|lines=40
forty.dat||lines=1
CASES
# A file of only words has no rows: one line, status 1.
printf 'just some words\nand more of them\n' > words.txt
set +e
"$plot" -o words.svg words.txt 2>err.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "a file of words gave status $status"
grep -qx "corvala-plot: words.txt: The file holds no rows of numbers" err.txt || fail "a file of words said: $(cat err.txt)"
set +e
"$plot" --x 0 -o bad.svg r.dat 2>err.txt
status=$?
set -e
[ "$status" -eq 2 ] || fail "--x 0 gave status $status"
finish
