#!/usr/bin/env bash
# The window program with a pool of ten million values beside the default
# one, on a private virtual display: ms from main to the first frame and the
# resident memory then (median of ROUNDS runs, taken in turn); then a
# 1,000,000-row file opened as a dropped file is, in a pool of ten million:
# the longest the window's thread was unavailable and the time to the
# complete plot (median and worst of ROUNDS runs).
#
#   bench/window.sh [BUILD]      # BUILD has bench/window_bench (-DCORVALA_BENCH=ON)
set -euo pipefail
build="$(realpath "${1:-build}")"
bench="$build/bench/window_bench"
[ -x "$bench" ] || { echo "no $bench: configure with -DCORVALA_BENCH=ON" >&2; exit 2; }
rounds="${ROUNDS:-20}"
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

LC_ALL=C awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "%d\t%.6f\n", i, sin(i / 5000) }' >rows.dat

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
worst() { sort -n | tail -n1; }
: >default.txt; : >large.txt; : >read.txt
for ((r = 0; r < rounds; r++)); do
  "$bench" start >>default.txt
  "$bench" start 10000000 >>large.txt
  "$bench" read rows.dat 10000000 >>read.txt
done
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" "$2"; }
d_ms="$(field start default.txt | median)" l_ms="$(field start large.txt | median)"
d_kb="$(field resident default.txt | median)" l_kb="$(field resident large.txt | median)"
printf '%-34s %12s %12s\n' "" "pool 4000" "pool 1e7"
printf '%-34s %12.2f %12.2f   ratio %.3f\n' "start to first frame, ms" "$d_ms" "$l_ms" "$(echo "$l_ms / $d_ms" | bc -l)"
printf '%-34s %12d %12d   diff %d kB\n' "resident after start, kB" "$d_kb" "$l_kb" "$((l_kb - d_kb))"
u="$(sed -n 's/.*at most \([0-9.]*\) ms.*/\1/p' read.txt)"
c="$(sed -n 's/.*complete plot \([0-9.]*\) ms.*/\1/p' read.txt)"
printf '1,000,000 rows: window thread unavailable, ms: median %.2f, worst %.2f\n' "$(median <<<"$u")" "$(worst <<<"$u")"
printf '1,000,000 rows: to the complete plot, ms:      median %.2f, worst %.2f\n' "$(median <<<"$c")" "$(worst <<<"$c")"
