#!/usr/bin/env bash
# A long stream through a rolling window: ROWS rows (default 30 million)
# fed to `corvala --last 100000 -` as fast as it takes them; the resident
# memory and processor ticks once a second, and at the end of input. The
# memory should stay flat once the first 100,000 rows are in.
#
#   bench/stream_last.sh                  # 30 million rows, build/src/corvala
#   ROWS=86400000 CORVALA_BIN=build-tests/src bench/stream_last.sh
#
# Needs Xvfb and xdotool (scripts/deps.sh). Not run by CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rows="${ROWS:-30000000}"
export CORVALA_BIN="$(cd "${CORVALA_BIN:-$here/build/src}" && pwd)"
[ -x "$CORVALA_BIN/corvala" ] || { echo "stream_last.sh: no corvala in $CORVALA_BIN" >&2; exit 1; }
source "$here/tests/e2e/lib/common.sh"
start_display
mkfifo "$E2E_TMP/in"
python3 -c '
import sys
out, n, step = sys.stdout.buffer, int(sys.argv[1]), 100000
for i in range(0, n, step):
    out.write(b"".join(b"%d\t%d\n" % (j, j % 1000) for j in range(i, min(n, i + step))))' "$rows" >"$E2E_TMP/in" &
APP_STDIN="$E2E_TMP/in" start_corvala --last 100000 -
t0="$(now)"
echo "seconds  resident_kB  ticks  title"
while :; do
  sleep 1
  app_alive
  rss="$(awk '/^VmRSS/ {print $2}' "/proc/$APP_PID/status")"
  ticks="$(awk '{print $14 + $15}' "/proc/$APP_PID/stat")"
  title="$(xdotool getwindowname "$WIN")"
  printf '%7.1f  %11s  %5s  %s\n' "$(echo "$(now) - $t0" | bc)" "$rss" "$ticks" "$title"
  [[ "$title" == *"(end of input)" ]] && break
done
keys F3
wait_exit 10
