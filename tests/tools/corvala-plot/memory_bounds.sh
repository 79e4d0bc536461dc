#!/usr/bin/env bash
# Memory: the pool grows as values arrive (no guess from the files' sizes),
# standard input is read as it comes, and memory that cannot be had ends in
# the full pool's message, never in an abort or a hidden file left behind.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/helpers.bash"

# Files that no guess from their size on disk fits, read with no option:
# each is drawn as the same rows written plainly are.
python3 -c "print('\n'.join(f'{i}\t{i % 13}' for i in range(200000)))" > long.dat
head -n 150000 long.dat | gzip -9 -c > two.dat.gz
tail -n +150001 long.dat | gzip -9 -c >> two.dat.gz # a second member: the size field tells only its own
python3 -c "print('\n'.join(str(i) + ',' * 9 + str(i % 5) for i in range(30000)))" > empty.csv
python3 -c "print('\t'.join(str(c) for c in range(60)))" > wide.dat
python3 -c "print('\n'.join(f'{i}\t{i % 3}' for i in range(100000)))" >> wide.dat
cases=(
  "two.dat.gz|long.dat"
  "empty.csv|"
  "wide.dat|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file same <<<"$c"
  status=0
  "$plot" -c 1-9 -s 200x150 -o got.png "$file" 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "$file: status $status: $(cat err.txt)"
  if [ -n "$same" ]; then
    "$plot" -c 1-9 -s 200x150 -o want.png "$same"
    cmp -s got.png want.png || fail "$file is not drawn as $same is"
  fi
done
# --pool-size still caps it.
status=0
"$plot" --pool-size 1000 -o capped.png wide.dat 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "a wide row over a pool of 1000: status $status"
grep -q "wide\.dat: Out of Buffer Space (the pool holds 1000 values" err.txt || fail "capped: $(cat err.txt)"

# Address-space limits cannot be set under the sanitizers, which map far more.
if readelf -d "$plot" 2>/dev/null | grep -Eq 'lib(a|t)san'; then
  finish
  exit 0
fi

# An endless standard input: memory stays within the pool (under a limit
# far below what reading it whole would take), the pool's message, status 1.
# timeout is the hang guard.
status=0
(ulimit -v 300000 && yes 1 | timeout -k 2 60 "$plot" --pool-size 100 -o endless.png -) 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "endless input with --pool-size 100: status $status: $(cat err.txt)"
grep -qx "corvala-plot: standard input: Out of Buffer Space (the pool holds 100 values in all files; see --pool-size)" err.txt ||
  fail "endless input with --pool-size 100: $(cat err.txt)"
# With no option the pool grows until the memory the process may have ends.
status=0
(ulimit -v 400000 && yes 1 | timeout -k 2 60 "$plot" -o endless.png -) 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "endless input: status $status: $(cat err.txt)"
grep -Eqx "corvala-plot: standard input: Out of Buffer Space \(the memory ran out after [0-9]+ values\)" err.txt ||
  fail "endless input: $(cat err.txt)"
[ ! -e endless.png ] || fail "a picture was written for an input that did not fit"

# A file whose values need more memory than the limit leaves: the same message,
# no picture, no hidden file beside the target, an earlier picture kept.
mkdir out
printf 'an earlier picture\n' > out/kept.png
python3 -c "import sys; sys.stdout.write('1\n' * 30000000)" > many.dat
status=0
(ulimit -v 250000 && "$plot" -o out/kept.png many.dat) 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "a file over the memory limit: status $status: $(cat err.txt)"
grep -Eq "many\.dat: Out of Buffer Space \(the memory ran out after [0-9]+ values\)" err.txt || fail "over the limit: $(cat err.txt)"
[ "$(ls -A out)" = kept.png ] || fail "left in the folder: $(ls -A out)"
[ "$(cat out/kept.png)" = "an earlier picture" ] || fail "the earlier picture was changed"
# A pool far larger than the limit costs nothing until it is used.
write_cross small.dat
status=0
(ulimit -v 4000000 && "$plot" --pool-size 1000000000 -o large-pool.png small.dat) 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "--pool-size 1000000000 under a 4 GB limit: status $status: $(cat err.txt)"
[ -s large-pool.png ] || fail "no picture with a pool larger than the limit"
finish
