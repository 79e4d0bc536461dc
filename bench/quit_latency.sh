#!/usr/bin/env bash
# How long F3 takes to end Corvala while it draws a long pass (400 rows that
# sweep back and forth, so the drawing thread is in its retrace pauses): the
# time from the key to the window being gone, and to the process having
# ended. Each round starts the program afresh on a private Xvfb.
#
#   bench/quit_latency.sh                 # 10 rounds, build/src/corvala
#   ROUNDS=20 CORVALA_BIN=build-tests/src bench/quit_latency.sh
#
# Needs Xvfb, xdotool and ImageMagick (scripts/deps.sh). Not run by CTest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${ROUNDS:-10}"
export CORVALA_BIN="$(cd "${CORVALA_BIN:-$here/build/src}" && pwd)"
[ -x "$CORVALA_BIN/corvala" ] || { echo "quit_latency.sh: no corvala in $CORVALA_BIN" >&2; exit 1; }
source "$here/tests/e2e/lib/common.sh"

for i in $(seq 0 399); do printf '%d\t%d\n' $((i % 2)) "$i"; done >DORERE.DAT
start_display
gone_times=()
ended_times=()
for round in $(seq "$rounds"); do
  start_corvala
  keys alt+f r
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -gt 0 ]'
  t0="$(now)"
  xdotool key F3
  while [ -n "$(find_window '^Corvala( - .*)?$')" ]; do app_alive_or_gone; sleep 0.005; done
  t1="$(now)"
  wait_exit 20
  t2="$(now)"
  [ "$APP_STATUS" -eq 0 ] || fail "round $round: exit status $APP_STATUS"
  gone_times+=("$(python3 -c "print($t1 - $t0)")")
  ended_times+=("$(python3 -c "print($t2 - $t0)")")
done

# Both include starting xdotool for the key and the polling, a few milliseconds.
python3 - "$rounds" "${gone_times[@]}" "${ended_times[@]}" <<'PY'
import statistics, sys
n = int(sys.argv[1])
values = [float(v) for v in sys.argv[2:]]
for name, xs in (("F3 to window gone", values[:n]), ("F3 to process ended", values[n:])):
    print(f"{name:22s} median {statistics.median(xs) * 1000:7.1f} ms   "
          f"min {min(xs) * 1000:7.1f} ms   max {max(xs) * 1000:7.1f} ms   ({n} rounds)")
PY
