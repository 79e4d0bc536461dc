#!/usr/bin/env bash
# A long stream through a rolling window: ROWS rows (default 86.4 million,
# a day at 1,000 lines a second) fed to `corvala --last 100000 -` as fast
# as it takes them. Once a second: the rows fed so far, the resident memory
# (all of it, the program's own and the spool's bytes not yet read) and the
# processor ticks; and the same as soon as 1M and 10M rows are fed, and at
# the end of the input.
# The program's own memory should stay flat once the first 100,000 rows
# are in.
#
#   bench/stream_last.sh                  # build/src/corvala
#   ROWS=30000000 CORVALA_BIN=build-tests/src bench/stream_last.sh
#
# Needs Xvfb and xdotool (scripts/deps.sh). Not run by CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rows="${ROWS:-86400000}"
export CORVALA_BIN="$(cd "${CORVALA_BIN:-$here/build/src}" && pwd)"
[ -x "$CORVALA_BIN/corvala" ] || { echo "stream_last.sh: no corvala in $CORVALA_BIN" >&2; exit 1; }
source "$here/tests/e2e/lib/common.sh"
start_display
mkfifo "$E2E_TMP/in"
# The feeder says how many rows it has handed over after each step.
python3 -c '
import os, sys
out, n, step, fed = sys.stdout.buffer, int(sys.argv[1]), 100000, sys.argv[2]
for i in range(0, n, step):
    out.write(b"".join(b"%d\t%d\n" % (j, j % 1000) for j in range(i, min(n, i + step))))
    out.flush()
    with open(fed + ".new", "w") as f: f.write(str(min(n, i + step)))
    os.replace(fed + ".new", fed)' "$rows" "$E2E_TMP/fed" >"$E2E_TMP/in" &
APP_STDIN="$E2E_TMP/in" start_corvala --last 100000 -
t0="$(now)"
status() { awk -v k="$1" '$1 == k ":" {print $2}' "/proc/$APP_PID/status"; }
line() {
  printf '%7.1f  %9s  %11s  %9s  %10s  %5s  %s\n' "$(echo "$(now) - $t0" | bc)" "$(cat "$E2E_TMP/fed" 2>/dev/null || echo 0)" \
    "$(status VmRSS)" "$(status RssAnon)" "$(status RssShmem)" "$(awk '{print $14 + $15}' "/proc/$APP_PID/stat")" "$1"
}
echo "seconds  rows_fed  resident_kB  anon_kB  spooled_kB  ticks  title"
line "(start)"
marks=(1000000 10000000)
samples=0
while :; do
  sleep 0.1
  samples=$((samples + 1))
  app_alive
  fed="$(cat "$E2E_TMP/fed" 2>/dev/null || echo 0)"
  title="$(xdotool getwindowname "$WIN")"
  mark=""
  while [ "${#marks[@]}" -gt 0 ] && [ "$fed" -ge "${marks[0]}" ]; do mark=" <- ${marks[0]} rows"; marks=("${marks[@]:1}"); done
  ended=""
  [[ "$title" == *"(end of input)" ]] && ended=1
  [ -n "$mark$ended" ] || [ $((samples % 10)) -eq 0 ] && line "$title$mark"
  [ -n "$ended" ] && break
done
keys F3
wait_exit 10
