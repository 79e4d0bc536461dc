#!/usr/bin/env bash
# The same numbers written with every separator, plain and gzip-compressed,
# draw the same picture as the tab-separated file; the separator follows the
# name or --separator; a bad separator and a damaged archive are refused.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

write_cross tab.dat
"$plot" -c 1-3 -s 200x150 -o tab.png tab.dat || fail "tab file"
sed 's/\t/,/g' tab.dat > cross.csv
sed 's/\t/;/g' tab.dat > cross.txt
sed 's/\t/   /g; s/^x/# x/' tab.dat > spaces.txt
gzip -c cross.csv > cross.csv.gz
gzip -c tab.dat > tab.dat.gz

same() {  # NAME ARGS...: the picture drawn from ARGS is tab.png
  local name="$1"; shift
  "$plot" -c 1-3 -s 200x150 -o "$name.png" "$@" 2>err.txt || { fail "$name: $(cat err.txt)"; return; }
  cmp -s tab.png "$name.png" || fail "$name draws another picture than the tab file"
}
same csv cross.csv
same csv-gz cross.csv.gz
same tab-gz tab.dat.gz
same semicolon --separator semicolon cross.txt
same space --separator=space spaces.txt
same explicit-comma --separator comma cross.csv.gz

# With no separator chosen the first lines show it, whatever the name:
# commas in a .dat, semicolons and aligned spaces, on standard input too.
cp cross.csv commas.dat
same commas-detected commas.dat
same semicolon-detected cross.txt
same space-detected spaces.txt
sed 's/\t/;/g' tab.dat | "$plot" -c 1-3 -s 200x150 -o stdin-detected.png - 2>err.txt ||
  fail "semicolons on standard input: $(cat err.txt)"
cmp -s tab.png stdin-detected.png || fail "semicolons on standard input were not seen"
# A separator chosen wins over the one detected.
"$plot" -c 1-3 -s 200x150 --separator tab -o commas-tab.png commas.dat 2>err.txt || fail "commas as tab: $(cat err.txt)"
cmp -s tab.png commas-tab.png && fail "--separator tab did not win over detection"

set +e
"$plot" --separator pipe -o x.png tab.dat 2>err.txt
status=$?
set -e
[ "$status" -eq 2 ] || fail "a bad separator gave status $status"
grep -q "bad separator 'pipe'" err.txt || fail "a bad separator said: $(cat err.txt)"

head -c 20 cross.csv.gz > cut.csv.gz
set +e
"$plot" -o x.png cut.csv.gz 2>err.txt
status=$?
set -e
[ "$status" -eq 1 ] || fail "a cut-off archive gave status $status"
grep -q "cut.csv.gz: The file could not be read to the end" err.txt || fail "a cut-off archive said: $(cat err.txt)"
"$plot" --help | grep -q -- "--separator" || fail "--help does not show --separator"

# The pool fits what an archive holds, not its compressed size.
seq 0 99999 | awk '{ print $1 "," $1 * 2 }' | gzip -9 -c > big.csv.gz
"$plot" -o big.png big.csv.gz 2>err.txt || fail "a large archive: $(cat err.txt)"

# Standard input takes --separator too (tab without it).
sed 's/\t/;/g' tab.dat | "$plot" -c 1-3 -s 200x150 --separator semicolon -o stdin.png - 2>err.txt ||
  fail "semicolons on standard input: $(cat err.txt)"
cmp -s tab.png stdin.png || fail "semicolons on standard input draw another picture"
finish
