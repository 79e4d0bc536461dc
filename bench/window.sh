#!/usr/bin/env bash
# The window program with a pool of ten million values beside the default
# one, on a private virtual display: ms from main to the first frame and the
# resident memory then (median of ROUNDS runs, taken in turn); then a
# 1,000,000-row file opened as a dropped file is, in a pool of ten million:
# the longest the window's thread was unavailable and the time to the
# complete plot (median and worst of ROUNDS runs).
# Then, seen from outside the window (bench/window_probe: X pings the
# window's thread answers, grabs of its pixels, XTest input), for files of
# 1, 10 and 100 million rows (median of OUTSIDE_ROUNDS runs):
#   - the window (window_bench serve FILE, the program's window answering
#     how far its passes are over a pipe) from the command line to the
#     complete plot, against corvala-plot's time on the same file;
#   - the longest the window's thread was unavailable meanwhile;
#   - a wheel notch at 10M and 100M points, press to the settled picture;
#   - a drag at 1M points, 125 moves a second: passes finished a second;
#   - the 100M-row file as standard input, redirected and through a pipe,
#     against the named file: time and peak memory of both programs (the
#     window's complete plot there judged from outside alone: its thread
#     answering, no progress window, the picture unchanged for 1.5 s).
#
#   bench/window.sh [BUILD]      # BUILD has bench/window_bench (-DCORVALA_BENCH=ON)
#   PARTS=outside bench/window.sh  # only the second part
#   DATA=DIR: rows1m.dat, rows10m.dat, rows100m.dat already made there
set -euo pipefail
build="$(realpath "${1:-build}")"
bench="$build/bench/window_bench"
[ -x "$bench" ] || { echo "no $bench: configure with -DCORVALA_BENCH=ON" >&2; exit 2; }
rounds="${ROUNDS:-20}"
outside_rounds="${OUTSIDE_ROUNDS:-3}"
parts="${PARTS:-start outside}"
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
mkdir -m 700 xdg cfg
export XDG_RUNTIME_DIR="$work/xdg" XDG_CONFIG_HOME="$work/cfg" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
exec 9>"$work/display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 9>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
worst() { sort -n | tail -n1; }
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" "$2"; }

rows() {  # N: the rows of x and a slow sine, N of them
  LC_ALL=C awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%d\t%.6f\n", i, sin(i / 5000) }'
}

if [[ " $parts " == *" start "* ]]; then
rows 1000000 >rows.dat
: >default.txt; : >large.txt; : >read.txt
for ((r = 0; r < rounds; r++)); do
  "$bench" start >>default.txt
  "$bench" start 10000000 >>large.txt
  "$bench" read rows.dat 10000000 >>read.txt
done
d_ms="$(field start default.txt | median)" l_ms="$(field start large.txt | median)"
d_kb="$(field resident default.txt | median)" l_kb="$(field resident large.txt | median)"
printf '%-34s %12s %12s\n' "" "pool 4000" "pool 1e7"
printf '%-34s %12.2f %12.2f   ratio %.3f\n' "start to first frame, ms" "$d_ms" "$l_ms" "$(echo "$l_ms / $d_ms" | bc -l)"
printf '%-34s %12d %12d   diff %d kB\n' "resident after start, kB" "$d_kb" "$l_kb" "$((l_kb - d_kb))"
u="$(sed -n 's/.*at most \([0-9.]*\) ms.*/\1/p' read.txt)"
c="$(sed -n 's/.*complete plot \([0-9.]*\) ms.*/\1/p' read.txt)"
printf '1,000,000 rows: window thread unavailable, ms: median %.2f, worst %.2f\n' "$(median <<<"$u")" "$(worst <<<"$u")"
printf '1,000,000 rows: to the complete plot, ms:      median %.2f, worst %.2f\n' "$(median <<<"$c")" "$(worst <<<"$c")"
rm -f rows.dat
fi

[[ " $parts " == *" outside "* ]] || exit 0
probe="$build/bench/window_probe"
plotter="$build/src/tools/corvala-plot/corvala-plot"
window="$build/src/corvala"
for p in "$probe" "$plotter" "$window"; do [ -x "$p" ] || { echo "no $p" >&2; exit 2; }; done
data="${DATA:-$work}"
for n in 1000000 10000000 100000000; do
  f="$data/rows$((n / 1000000))m.dat"
  [ -s "$f" ] || rows "$n" >"$f"
done
seconds() { date +%s.%N; }
: >outside.txt
for ((r = 0; r < outside_rounds; r++)); do
  for m in 10 100; do
    f="$data/rows${m}m.dat"
    a="$(seconds)"
    "$plotter" -o plot.png "$f" >>plotter.log 2>&1
    echo "exporter$m $(awk -v a="$a" -v b="$(seconds)" 'BEGIN { printf "%.2f", (b - a) * 1000 }')" >>outside.txt
    "$probe" --hook -- "$build/bench/window_bench" serve "$f" >probe.txt 2>>probe.log || true
    echo "window$m $(field "complete plot" probe.txt) $(field "unavailable at most" probe.txt)" >>outside.txt
    "$probe" --hook --wheel 6 -- "$build/bench/window_bench" serve "$f" >probe.txt 2>>probe.log || true
    echo "wheel$m $(sed -n 's/.*median \([0-9.]*\) ms, worst \([0-9.]*\).*/\1 \2/p' probe.txt)" >>outside.txt
  done
  "$probe" --hook --drag 4 -- "$build/bench/window_bench" serve "$data/rows1m.dat" >probe.txt 2>>probe.log || true
  echo "drag1 $(sed -n 's/.*, \([0-9.]*\) finished passes.*/\1/p' probe.txt)" >>outside.txt
  f="$data/rows100m.dat"
  for how in named redirect pipe; do
    case $how in
      named) cmd=("$plotter" -o plot.png "$f") ;;
      redirect) cmd=(sh -c 'exec "$0" -o plot.png - <"$1"' "$plotter" "$f") ;;
      pipe) cmd=(sh -c 'cat "$1" | exec "$0" -o plot.png -' "$plotter" "$f") ;;
    esac
    a="$(seconds)"
    /usr/bin/time -f "%M" -o mem.txt "${cmd[@]}" >>plotter.log 2>&1
    echo "plot-$how $(awk -v a="$a" -v b="$(seconds)" 'BEGIN { printf "%.2f", (b - a) * 1000 }') $(cat mem.txt)" >>outside.txt
  done
  "$probe" -- "$window" "$f" >probe.txt 2>>probe.log || true
  echo "window-named $(field "complete plot" probe.txt) $(field "peak resident" probe.txt)" >>outside.txt
  "$probe" -- sh -c 'exec "$0" - <"$1"' "$window" "$f" >probe.txt 2>>probe.log || true
  echo "window-redirect $(field "complete plot" probe.txt) $(field "peak resident" probe.txt)" >>outside.txt
done
col() { awk -v k="$1" -v c="$2" '$1 == k { print $c }' outside.txt; }
printf '\n%-58s %10s %10s\n' "seen from outside (median of $outside_rounds)" "10M rows" "100M rows"
printf '%-58s %10.0f %10.0f\n' "corvala-plot FILE, ms" "$(col exporter10 2 | median)" "$(col exporter100 2 | median)"
printf '%-58s %10.0f %10.0f\n' "window from the command line to the complete plot, ms" "$(col window10 2 | median)" "$(col window100 2 | median)"
printf '%-58s %10.1f %10.1f\n' "window's thread unavailable at most, ms (median run)" "$(col window10 3 | median)" "$(col window100 3 | median)"
printf '%-58s %10.1f %10.1f\n' "window's thread unavailable at most, ms (worst run)" "$(col window10 3 | worst)" "$(col window100 3 | worst)"
printf '%-58s %10.1f %10.1f\n' "wheel notch, press to the settled picture, median ms" "$(col wheel10 2 | median)" "$(col wheel100 2 | median)"
printf '%-58s %10.1f %10.1f\n' "wheel notch, worst ms" "$(col wheel10 3 | worst)" "$(col wheel100 3 | worst)"
printf '%-58s %10.1f\n' "drag at 1M points, 125 moves a second: finished passes a second" "$(col drag1 2 | median)"
printf '\n%-58s %10s %10s\n' "100M rows (median of $outside_rounds)" "ms" "peak kB"
for k in plot-named plot-redirect plot-pipe window-named window-redirect; do
  printf '%-58s %10.0f %10.0f\n' "$k" "$(col "$k" 2 | median)" "$(col "$k" 3 | median)"
done
