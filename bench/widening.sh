#!/usr/bin/env bash
# Rows that widen one at a time (row r holds r + 1 values) against the same
# rows widest first, about 9 MB each: corvala-plot (and, given, an earlier
# build of it) beside gnuplot on the same files, best of ROUNDS wall times.
#
#   bench/widening.sh [BUILD] [ROUNDS] [EARLIER_CORVALA_PLOT]
#     BUILD defaults to build/ (any build with corvala-plot in it)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
rounds="${2:-3}"
earlier="${3:-}"
plot="$build/src/tools/corvala-plot/corvala-plot"
[ -x "$plot" ] || { echo "no corvala-plot in $build (cmake --build $build --target corvala-plot)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
rows = [ '\t'.join(str((r * 7 + c) % 1000 / 10) for c in range(r + 1)) for r in range(2000) ]
open(sys.argv[1] + '/widening.dat', 'w').write('\n'.join(rows) + '\n')
open(sys.argv[1] + '/narrowing.dat', 'w').write('\n'.join(reversed(rows)) + '\n')
PY

best() {  # COMMAND...: the best wall time in seconds
  local b=1e9 t0 t1
  for ((i = 0; i < rounds; i++)); do
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    b=$(echo "$t0 $t1 $b" | awk '{ d = $2 - $1; print (d < $3 ? d : $3) }')
  done
  echo "$b"
}
printf '%-14s %-22s %10s\n' file program seconds
for f in widening.dat narrowing.dat; do
  printf '%-14s %-22s %10.3f\n' "$f" corvala-plot "$(best "$plot" -c 1-12 -o "$work/x.png" "$work/$f")"
  [ -n "$earlier" ] &&
    printf '%-14s %-22s %10.3f\n' "$f" "corvala-plot (earlier)" "$(best "$earlier" -c 1-12 -o "$work/x.png" "$work/$f")"
  if command -v gnuplot >/dev/null; then
    printf '%-14s %-22s %10.3f\n' "$f" gnuplot "$(best gnuplot -e "set terminal png size 640,480; set output '$work/g.png'; plot for [c=2:12] '$work/$f' using 1:c with lines notitle")"
  fi
done
