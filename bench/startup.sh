#!/usr/bin/env bash
# Whole-process wall time of corvala-plot for short jobs: `--version` (start-up
# alone) and a PNG of 1000 rows x 3 columns, side by side with /bin/true.
# Every round runs each program once, in turn; the table shows the median and
# the mean of ROUNDS rounds in milliseconds.
#
#   bench/startup.sh PLOT [PLOT...]     # e.g. an older build beside this one
#   ROUNDS=100 bench/startup.sh build/src/tools/corvala-plot/corvala-plot
set -euo pipefail
rounds="${ROUNDS:-50}"
[ $# -ge 1 ] || { echo "usage: $0 CORVALA-PLOT [CORVALA-PLOT...]" >&2; exit 2; }
plots=()
for p in "$@"; do plots+=("$(realpath "$p")"); done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
LC_ALL=C awk 'BEGIN { for (i = 0; i < 1000; i++)
  printf "%d\t%.4f\t%.4f\t%.4f\n", i, sin(i / 50), cos(i / 70) * 2, (i % 100) / 25 - 2 }' > rows.dat

# Each job is one line: a label, then the command.
jobs=("/bin/true|/bin/true")
for i in "${!plots[@]}"; do
  jobs+=("$i --version|${plots[$i]} --version")
  jobs+=("$i 1000-row PNG|${plots[$i]} -c 1-3 -o out$i.png rows.dat")
done

declare -A times
for ((r = 0; r < rounds; r++)); do
  for job in "${jobs[@]}"; do
    read -r -a cmd <<< "${job#*|}"
    t0=$(date +%s%N)
    "${cmd[@]}" > /dev/null
    t1=$(date +%s%N)
    times["${job%%|*}"]+="$(( (t1 - t0) / 1000 )) "
  done
done

for i in "${!plots[@]}"; do echo "$i = ${plots[$i]}"; done
printf '%-22s %10s %10s\n' job "median ms" "mean ms"
for job in "${jobs[@]}"; do
  label="${job%%|*}"
  tr ' ' '\n' <<< "${times[$label]}" | sed '/^$/d' | sort -n | awk -v l="$label" '
    { v[NR] = $1; s += $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%-22s %10.2f %10.2f\n", l, m / 1000, s / NR / 1000 }'
done
