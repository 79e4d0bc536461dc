#!/usr/bin/env bash
# The pool grown as values arrive (or capped by --pool-size, read to its
# edge) and standard input as a data file.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"
check() { python3 "$here/../../lib/pixels.py" - check "$@"; }  # rows count down from the top
blue=0000ff
red=ff0000

"$plot" --version | grep -Eq '\(pool of [0-9]+ values\)$' || fail "--version does not say the pool size"
"$plot" --pool-size 777 --version | grep -q '(pool of 777 values)$' || fail "--version does not say --pool-size"
pool=100000  # more than the build's pool

# rows N: N rows of x, x and N-1-x: column 1 rises corner to corner, column 2 falls.
rows() { python3 -c "
n = $1
print('\n'.join(f'{i}\t{i}\t{n - 1 - i}' for i in range(n)))"; }

# More rows than the build's pool holds values, with no option: the pool grows to hold them.
rows $((pool)) > large.dat
if "$plot" -c 1,2 -s 200x150 -o large.png large.dat 2>err.txt; then
  png_to_ppm large.png | check 200 150 at:4,145:$blue:1 at:195,4:$blue:1 at:4,4:$red:1 at:195,145:$red:1 ||
    fail "a file larger than the default pool is not drawn corner to corner"
else
  fail "a file larger than the default pool was refused: $(cat err.txt)"
fi

# --pool-size N: exactly N values fit (the last one stored and drawn), N + 1 do not.
rows 200 > small.dat
n=600
if "$plot" --pool-size "$n" -c 1,2 -s 200x150 -o edge.png small.dat 2>err.txt; then
  png_to_ppm edge.png | check 200 150 at:195,4:$blue:1 at:195,145:$red:1 || fail "the pool's last value was not drawn"
else
  fail "200 rows of 3 did not fit a pool of 600: $(cat err.txt)"
fi
status=0
"$plot" --pool-size $((n - 1)) -o over.png small.dat 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "600 values in a pool of 599: status $status, expected 1"
grep -q "small\.dat: Out of Buffer Space (the pool holds 599 values in all files; see --pool-size)" err.txt ||
  fail "pool full message: $(cat err.txt)"
[ ! -e over.png ] || fail "a picture was written though the pool was full"
# The pool is for all files together: two files of 300 values fit 600, not 599.
rows 100 > a.dat
"$plot" --pool-size 600 -o two.png small.dat a.dat 2>err.txt && fail "600 values and 300 more fitted a pool of 600" || true
"$plot" --pool-size 600 -o two.png a.dat a.dat 2>err.txt || fail "two files of 300 values did not fit 600: $(cat err.txt)"
"$plot" --pool-size 599 -o two.png a.dat a.dat 2>/dev/null && fail "two files of 300 values fitted 599" || true

# Standard input: the same picture as the file, from a pipe and from a redirect,
# also larger than the default pool.
"$plot" -c 1,2 -s 200x150 -o file.png large.dat
cat large.dat | "$plot" -c 1,2 -s 200x150 -o pipe.png - 2>err.txt || fail "a pipe on standard input was refused: $(cat err.txt)"
"$plot" -c 1,2 -s 200x150 -o redirect.png - < large.dat 2>err.txt || fail "a redirect was refused: $(cat err.txt)"
cmp -s file.png pipe.png || fail "standard input from a pipe draws another picture"
cmp -s file.png redirect.png || fail "standard input from a redirect draws another picture"
# A pipe far larger than a chunk, written a few kilobytes at a time, with
# gaps: gathered into whole chunks and parsed by the team, the same rows and
# picture as the file.
python3 -c "
import math
for i in range(700000): print('%d\t%.4f\t%s' % (i, math.sin(i / 9000.0), '' if i % 997 == 0 else '%d' % (i % 31)))
" > big.dat
[ "$(stat -c %s big.dat)" -ge $((8 << 20)) ] || fail "big.dat is smaller than a chunk of every core"
"$plot" --verbose -c 1,2 -s 300x200 -o bigfile.png big.dat 2>file.txt || fail "big.dat: $(cat file.txt)"
python3 -c "
import os, sys
data = open('big.dat', 'rb').read()
for at in range(0, len(data), 4093): os.write(1, data[at:at + 4093])
" | "$plot" --verbose -c 1,2 -s 300x200 -o bigpipe.png - 2>pipe.txt || fail "the large pipe: $(cat pipe.txt)"
[ "$(sed 's/^[^;]*;//' pipe.txt)" = "$(sed 's/^[^;]*;//' file.txt)" ] ||
  fail "the pipe held other rows than the file: $(cat pipe.txt) / $(cat file.txt)"
grep -q "700000 rows of 3 columns, 703 missing values" file.txt || fail "big.dat read as $(cat file.txt)"
cmp -s bigfile.png bigpipe.png || fail "the large pipe draws another picture than the file"
# Standard input among files: imported in its place.
printf '0\t5\n9\t5\n' | "$plot" -c 1,2 -s 200x150 -o mixed.png small.dat - 2>err.txt || fail "file then standard input: $(cat err.txt)"
# Its messages name it.
status=0
printf 'time\tvalue\n' | "$plot" -o none.png - 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "standard input with no rows: status $status"
grep -qx "corvala-plot: standard input: The file holds no rows of numbers" err.txt || fail "no rows message: $(cat err.txt)"
status=0
rows 200 | "$plot" --pool-size 10 -o none.png - 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "standard input over the pool: status $status"
grep -q "^corvala-plot: standard input: Out of Buffer Space" err.txt || fail "pool message: $(cat err.txt)"

finish
