#!/usr/bin/env bash
# A file large enough to be read on every core, with gaps and a units row,
# opened from the command line and then given as standard input: the window
# draws it whole (three crests, from the left edge to the right), Save As
# writes every row with the file's own values (the gaps as nan), and
# standard input redirected from the file gives the same, its title saying
# the input is over.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
python3 - <<'PY'
with open("big.dat", "w") as f:
    f.write("t\tflow\tlevel\n[s]\t[l/min]\t[m]\n")
    for i in range(640000):
        level = "" if i % 1000 == 999 else "%.3f" % ((i % 17) * 0.125)
        f.write("%d\t%.3f\t%s\n" % (i, abs(i % 320000 - 160000) / 1000, level))
PY
[ "$(stat -c %s big.dat)" -ge $((8 << 20)) ] || fail "big.dat is too small to be read on every core"
start_display

title_is() {
  for _ in $(seq 1200); do [ "$(xdotool getwindowname "$WIN")" = "$1" ] && return 0; sleep 0.05; done
  fail "the title is '$(xdotool getwindowname "$WIN")', not '$1'"
}
# The read is over once its progress window has gone (hang guard only).
read_over() {
  for _ in $(seq 1200); do
    [ -z "$(find_window '^Reading Data$')" ] && return 0
    sleep 0.05
  done
  fail "the read did not end"
}
# Save As, waited for until the file has every row (a large save runs in the background).
save_rows() {
  save_as "$E2E_TMP/work/$1"
  for _ in $(seq 1200); do [ "$(grep -c $'^\t' "$1" 2>/dev/null || true)" -eq 640000 ] && return 0; sleep 0.05; done
  fail "$1 holds $(grep -c $'^\t' "$1" 2>/dev/null || true) rows, not 640000"
}
# Every saved row against the file's: the same numbers, gaps where it has them.
same_values() {
  python3 - "$1" <<'PY' || fail "$1 does not hold big.dat's values"
import math, sys
saved = [l.split("\t")[1:] for l in open(sys.argv[1]) if l.startswith("\t")]
src = [l.rstrip("\n").split("\t") for l in open("big.dat")][2:]
assert len(saved) == len(src), (len(saved), len(src))
for r, (a, b) in enumerate(zip(saved, src)):
    for c in range(3):
        want = float(b[c]) if b[c] else math.nan
        got = float(a[c])
        assert (math.isnan(want) and math.isnan(got)) or got == want, (r, c, a, b)
PY
}

start_corvala big.dat
read_over
title_is "Corvala - big.dat"
# The final pass may come a while after the read under load: a long hang guard.
whole_shown() {
  for _ in $(seq 300); do
    shot "$WIN" "$SHOT"
    drawn_whole && return 0
    sleep 0.1
  done
  [ -n "${E2E_KEEP:-}" ] && cp "$SHOT" "$E2E_KEEP"
  fail "the whole file was never drawn: $(crests) crests"
}
# Drawn whole: three crests, the last at the right edge, and the series at both edges.
drawn_whole() {
  read -r _ _ w h < <(pixels "$SHOT" client)
  [ "$(crests)" -eq 3 ] && [ "$(pixels "$SHOT" count blue "$((w - 3)),0,$((w - 1)),$((h - 1))")" -gt 0 ] &&
    [ "$(pixels "$SHOT" count blue "0,0,2,$((h - 1))")" -gt 0 ]
}
whole_shown
save_rows named-saved.dat
same_values named-saved.dat
note "the whole file drawn and saved with its values"
focus "$WIN"
keys F3
wait_exit 10
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

APP_STDIN=big.dat start_corvala -
read_over
title_is "Corvala - standard input (end of input)"
whole_shown
save_rows input-saved.dat
cmp -s named-saved.dat input-saved.dat || fail "standard input stored other values than the named file"
note "standard input from the file: the same rows, and the end of input said"
focus "$WIN"
keys F3
wait_exit 10
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
