#!/usr/bin/env bash
# Compares corvala-plot with gnuplot and Kst on the same generated files, whole
# process, side by side: every round runs each program once (in turn, the order
# shifting from round to round), and the table shows medians and ratios of wall
# time and peak memory.
#
#   bench/compare.sh            # 5 rounds
#   ROUNDS=9 bench/compare.sh
#   HUNDRED=1 bench/compare.sh  # also 100,000,000 rows (1.9 GB in the scratch
#                               # folder, minutes for the peers)
#
# Installs the peers (gnuplot-nox, kst) from Debian when missing, and builds a
# Release corvala-plot, which sizes its pool to the files (1,000 to 10,000,000
# rows). Kst needs a display: it runs on Qt's offscreen platform (no X server,
# so no Xvfb start-up in its time).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${ROUNDS:-5}"
hundred="${HUNDRED:-0}"
build="${CORVALA_COMPARE_BUILD:-$here/build-compare}"
size=800x600

"$here/scripts/deps.sh" build bench
for t in gnuplot kst2 /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "compare.sh: $t is missing" >&2; exit 1; }
done

echo "== building corvala-plot (Release)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALA_TESTS=OFF >/dev/null
cmake --build "$build" --target corvala-plot --parallel "${CORVALA_JOBS:-3}" >/dev/null
ours="$build/src/tools/corvala-plot/corvala-plot"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "== generating the files"
# 1000 rows x 4 columns = 4000 values (the default pool, full); 1,000,000 rows x 2 columns.
LC_ALL=C awk 'BEGIN { for (i = 0; i < 1000; i++)
  printf "%d\t%.4f\t%.4f\t%.4f\n", i, sin(i / 50), cos(i / 70) * 2, (i % 100) / 25 - 2 }' > small.dat
LC_ALL=C awk 'BEGIN { srand(6); y = 0; for (i = 0; i < 1000000; i++) {
  y += rand() - 0.5; printf "%d\t%.4f\n", i, y + 20 * sin(i / 20000) } }' > big.dat
LC_ALL=C awk 'BEGIN { srand(7); y = 0; for (i = 0; i < 10000000; i++) {
  y += rand() - 0.5; printf "%d\t%.4f\n", i, y + 20 * sin(i / 200000) } }' > huge.dat
# 1,000,000 rows x 11 columns: ten series.
LC_ALL=C awk 'BEGIN { srand(8); for (i = 0; i < 1000000; i++) { printf "%d", i
  for (c = 1; c <= 10; c++) { y[c] += rand() - 0.5; printf "\t%.4f", y[c] + c * 30 } printf "\n" } }' > wide.dat
if [ "$hundred" = 1 ]; then
  LC_ALL=C awk 'BEGIN { srand(9); y = 0; for (i = 0; i < 100000000; i++) {
    y += rand() - 0.5; printf "%d\t%.4f\n", i, y + 20 * sin(i / 2000000) } }' > hundred.dat
fi
ls -l small.dat big.dat huge.dat wide.dat $([ "$hundred" = 1 ] && echo hundred.dat) |
  awk '{ printf "   %-11s %10d bytes\n", $9, $5 }'

cat > gp-small-png.gp <<EOF
set terminal png size ${size/x/,}
set output 'gp-small-png.png'
plot 'small.dat' using 1:2 with lines, '' using 1:3 with lines, '' using 1:4 with lines
EOF
sed -e 's/terminal png /terminal pngcairo /' -e 's/gp-small-png.png/gp-small-cairo.png/' \
  gp-small-png.gp > gp-small-cairo.gp
cat > gp-big-png.gp <<EOF
set terminal png size ${size/x/,}
set output 'gp-big-png.png'
plot 'big.dat' using 1:2 with lines
EOF
sed -e 's/terminal png /terminal pngcairo /' -e 's/gp-big-png.png/gp-big-cairo.png/' \
  gp-big-png.gp > gp-big-cairo.gp
sed -e 's/big/huge/g' gp-big-png.gp > gp-huge-png.gp
sed -e 's/big/hundred/g' gp-big-png.gp > gp-hundred-png.gp
{
  echo "set terminal png size ${size/x/,}"
  echo "set output 'gp-wide-png.png'"
  printf "plot 'wide.dat' using 1:2 with lines"
  for c in $(seq 3 11); do printf ", '' using 1:%d with lines" "$c"; done
  echo
} > gp-wide-png.gp

# name | command (the output file is named after the case)
small_cases=(
  "corvala-plot|$ours -c 1,2,3 -s $size -o small-ours.png small.dat"
  "gnuplot png|gnuplot gp-small-png.gp"
  "gnuplot pngcairo|gnuplot gp-small-cairo.gp"
  "kst2 --png|env QT_QPA_PLATFORM=offscreen kst2 small.dat -P p -x 1 -y 2 -y 3 -y 4 --png small-kst.png"
  # Not a peer: the time a program that does nothing takes, measured the same way.
  "/bin/true|/bin/true"
)
big_cases=(
  "corvala-plot|$ours -c 1 -s $size -o big-ours.png big.dat"
  "gnuplot png|gnuplot gp-big-png.gp"
  "gnuplot pngcairo|gnuplot gp-big-cairo.gp"
  "kst2 --png|env QT_QPA_PLATFORM=offscreen kst2 big.dat -P p -x 1 -y 2 --png big-kst.png"
)
huge_cases=(
  "corvala-plot|$ours -c 1 -s $size -o huge-ours.png huge.dat"
  "gnuplot png|gnuplot gp-huge-png.gp"
  "kst2 --png|env QT_QPA_PLATFORM=offscreen kst2 huge.dat -P p -x 1 -y 2 --png huge-kst.png"
)

hundred_cases=(
  "corvala-plot|$ours -c 1 -s $size -o hundred-ours.png hundred.dat"
  "gnuplot png|gnuplot gp-hundred-png.gp"
  "kst2 --png|env QT_QPA_PLATFORM=offscreen kst2 hundred.dat -P p -x 1 -y 2 --png hundred-kst.png"
)

kst_wide=""
for c in $(seq 2 11); do kst_wide="$kst_wide -y $c"; done
wide_cases=(
  "corvala-plot|$ours -c 1-10 -s $size -o wide-ours.png wide.dat"
  "gnuplot png|gnuplot gp-wide-png.gp"
  "kst2 --png|env QT_QPA_PLATFORM=offscreen kst2 wide.dat -P p -x 1$kst_wide --png wide-kst.png"
)

# Runs one command; appends "seconds kilobytes" to the file named by $2.
# Wall time is taken around /usr/bin/time with bash's microsecond clock
# (time's own %e has only 10 ms steps); peak memory is time's %M.
measure() {
  local cmd="$1" out="$2" t0 t1
  t0=$EPOCHREALTIME
  if ! /usr/bin/time -f "%M" -o mem.txt $cmd >/dev/null 2>run.err; then
    echo "compare.sh: failed: $cmd" >&2
    cat run.err >&2
    exit 1
  fi
  t1=$EPOCHREALTIME
  echo "$t0 $t1 $(tail -n 1 mem.txt)" | awk '{ printf "%.6f %d\n", $2 - $1, $3 }' >> "$out"
}

run_set() {
  local label="$1"; shift
  local cases=("$@") n=${#cases[@]} r i k
  # One untimed run of each, so every program starts with a warm file cache.
  for ((i = 0; i < n; i++)); do
    measure "${cases[i]#*|}" /dev/null
  done
  for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < n; k++)); do
      i=$(((k + r) % n))
      measure "${cases[i]#*|}" "$label.$i.txt"
    done
  done
}

# Median of column $2 of file $1.
median() {
  sort -g -k "$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A med_t med_m
table() {
  local label="$1" title="$2"; shift 2
  local cases=("$@") n=${#cases[@]} i
  for ((i = 0; i < n; i++)); do
    med_t[$label.$i]=$(median "$label.$i.txt" 1)
    med_m[$label.$i]=$(median "$label.$i.txt" 2)
  done
  echo
  echo "$title"
  printf "| %-18s | %12s | %10s | %16s | %15s |\n" program "median time" "peak mem" "time: them / us" "mem: them / us"
  printf "|%s|%s|%s|%s|%s|\n" "--------------------" "--------------" "------------" "------------------" "-----------------"
  for ((i = 0; i < n; i++)); do
    awk -v name="${cases[i]%%|*}" -v t="${med_t[$label.$i]}" -v m="${med_m[$label.$i]}" \
        -v t0="${med_t[$label.0]}" -v m0="${med_m[$label.0]}" -v first="$i" 'BEGIN {
      rt = first == 0 ? "-" : sprintf("%.2f", t / t0)
      rm = first == 0 ? "-" : sprintf("%.2f", m / m0)
      printf "| %-18s | %10.3f s | %7.1f MB | %16s | %15s |\n", name, t, m / 1024, rt, rm }'
  done
}

echo "== running $rounds rounds, each program in turn"
run_set small "${small_cases[@]}"
run_set big "${big_cases[@]}"
run_set huge "${huge_cases[@]}"
run_set wide "${wide_cases[@]}"
[ "$hundred" = 1 ] && run_set hundred "${hundred_cases[@]}"

table small "1000 rows x 4 columns (4000 values), three series, ${size} PNG:" "${small_cases[@]}"
table big "1,000,000 rows x 2 columns, one series, ${size} PNG:" "${big_cases[@]}"
table huge "10,000,000 rows x 2 columns, one series, ${size} PNG:" "${huge_cases[@]}"
table wide "1,000,000 rows x 11 columns, ten series, ${size} PNG:" "${wide_cases[@]}"
[ "$hundred" = 1 ] && table hundred "100,000,000 rows x 2 columns, one series, ${size} PNG:" "${hundred_cases[@]}"

# The targets: the small file under a third of gnuplot pngcairo's time; the
# large file under half the time of kst2 --png and of gnuplot png, with no
# more peak memory than either.
echo
verdict() { if awk "BEGIN { exit !($2) }"; then echo "   met:     $1"; else echo "   NOT met: $1"; fi; }
verdict "small file, corvala-plot < 1/3 of gnuplot pngcairo time" "${med_t[small.0]} * 3 < ${med_t[small.2]}"
verdict "large file, corvala-plot < 1/2 of kst2 --png time" "${med_t[big.0]} * 2 < ${med_t[big.3]}"
verdict "large file, corvala-plot < 1/2 of gnuplot png time" "${med_t[big.0]} * 2 < ${med_t[big.1]}"
verdict "large file, corvala-plot peak memory <= kst2 --png" "${med_m[big.0]} <= ${med_m[big.3]}"
verdict "large file, corvala-plot peak memory <= gnuplot png" "${med_m[big.0]} <= ${med_m[big.1]}"
# Against the fastest peer of each file, the time of starting a program
# (/bin/true's, measured beside the small file) taken from both: the goals
# of this round.
fastest() {  # LABEL FIRST-PEER LAST-PEER
  local i best=""
  for ((i = $2; i <= $3; i++)); do
    best=$(awk -v a="${best:-1e99}" -v b="${med_t[$1.$i]}" 'BEGIN { print (b < a ? b : a) }')
  done
  echo "$best"
}
start="${med_t[small.4]}"
rows_goals=("small 1 3 0.10" "big 1 3 0.08" "huge 1 2 0.04" "wide 1 2 0.15")
[ "$hundred" = 1 ] && rows_goals+=("hundred 1 2 0.05")
for row in "${rows_goals[@]}"; do
  read -r label first last goal <<<"$row"
  best=$(fastest "$label" "$first" "$last")
  ratio=$(awk -v a="${med_t[$label.0]}" -v b="$best" -v s="$start" 'BEGIN { printf "%.3f", (a - s) / (b - s) }')
  verdict "$label: (corvala-plot - /bin/true) / (fastest peer - /bin/true) = $ratio <= $goal" "$ratio <= $goal"
done
floor=$(awk -v a="$start" -v b="$(fastest small 1 3)" 'BEGIN { printf "%.3f", a / b }')
echo "   (the small file's floor: /bin/true / fastest peer = $floor)"
