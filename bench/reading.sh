#!/usr/bin/env bash
# Reading speed of every format beside cat and zcat on the same files, in one
# run: builds a store for ROWS rows in build-bench-reading/, makes the files
# in a scratch folder and reads each from the page cache (best of ROUNDS).
#
#   bench/reading.sh [ROWS] [ROUNDS] [NAMES]  (defaults 1000000, 5 and every
#                                             format; NAMES e.g. rows.dat,rows.csv)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rows="${1:-1000000}"
rounds="${2:-5}"
names="${3:-}"
build="${CORVALA_BENCH_BUILD:-$here/build-bench-reading}"
"$here/scripts/deps.sh" build bench
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALA_BENCH=ON -DCORVALA_GUI=OFF \
  -DCORVALA_TESTS=OFF -DCORVALA_POOL_SIZE=$((2 * rows > 4000 ? 2 * rows : 4000)) >/dev/null
cmake --build "$build" --target reading_bench --parallel "${CORVALA_JOBS:-6}" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/reading_bench" "$work" "$rows" "$rounds" $names

# The same files through cat and zcat, best of ROUNDS, in MB/s of the text.
best() {  # COMMAND FILE: the best wall time in seconds
  local b=""
  for ((i = 0; i < rounds; i++)); do
    local t0 t1
    t0=$(date +%s.%N)
    "$1" "$2" > /dev/null
    t1=$(date +%s.%N)
    b=$(echo "$t0 $t1 ${b:-1e9}" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
  done
  echo "$b"
}
for f in rows.dat rows.csv; do
  [ -f "$work/$f" ] || continue
  mb=$(stat -c %s "$work/$f" | awk '{ print $1 / 1e6 }')
  s=$(best cat "$work/$f")
  printf '%-12s cat     %9.1f ms %8.0f MB/s\n' "$f" "$(echo "$s" | awk '{ print $1 * 1000 }')" "$(echo "$mb $s" | awk '{ print $1 / $2 }')"
done
for f in rows.dat.gz rows.csv.gz; do
  [ -f "$work/$f" ] || continue
  mb=$(zcat "$work/$f" | wc -c | awk '{ print $1 / 1e6 }')
  s=$(best zcat "$work/$f")
  printf '%-12s zcat    %9.1f ms %8.0f MB/s of text\n' "$f" "$(echo "$s" | awk '{ print $1 * 1000 }')" "$(echo "$mb $s" | awk '{ print $1 / $2 }')"
done
