#!/usr/bin/env bash
# Saving millions of values: Save As returns at once and a progress window
# comes, the menus still answer (a command that would change the data is
# refused with a message), the file is written whole and becomes the
# current one; Escape cancels and leaves the old file; ended by SIGTERM,
# SIGINT or SIGHUP during a save the program leaves no hidden file behind.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
rows=8000000
paste <(seq 0 $((rows - 1))) <(seq 0 $((rows - 1))) >big.dat
printf 'old bytes\n' >keep.dat
start_display

progress_windows() { xdotool search --onlyvisible --name '^File Save$' 2>/dev/null | wc -l; }
no_hidden() { ! ls -A | grep -q '^\.'; }

# A program started in the background of a script ignores SIGINT: started
# as from a terminal instead, for the signals at the end.
printf '#!/bin/sh\nexec env --default-signal=INT "%s" "$@"\n' "$CORVALA" >"$E2E_TMP/corvala-at-terminal"
chmod +x "$E2E_TMP/corvala-at-terminal"
CORVALA="$E2E_TMP/corvala-at-terminal"

# Started with big.dat, read whole (in the background).
read_big() {
  start_corvala --pool-size $((2 * rows + 100)) big.dat
  # The read's progress window comes after half a second and goes at its end.
  for _ in $(seq 100); do [ -n "$(find_window '^Reading Data$')" ] && break; sleep 0.05; done
  for _ in $(seq 2400); do [ -z "$(find_window '^Reading Data$')" ] && break; sleep 0.05; done
  [ -z "$(find_window '^Reading Data$')" ] || fail "big.dat was not read within two minutes"
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
}

# Save As into NAME (a name already there confirmed with Yes); waits for
# the progress window, its id in PROGRESS.
save_into() {
  type_save_name "$1"
  if [ -e "$1" ]; then
    focus "$(wait_window '^Corvala Save File$' "$SAVE_DLG")"
    keys alt+y
  fi
  PROGRESS="$(wait_window '^File Save$')"
}

# --- Saved while the window goes on.
read_big
save_into saved.dat
progress="$PROGRESS"
focus "$WIN"
keys alt+f n
for _ in $(seq 100); do [ "$(progress_windows)" -ge 2 ] && break; sleep 0.05; done
[ "$(progress_windows)" -ge 2 ] || fail "Files > New during a save showed no message"
box="$(xdotool search --onlyvisible --name '^File Save$' | grep -vx "$progress" | head -n1)"
shot "$box" "$E2E_TMP/box.ppm"
focus "$box"
keys Return
for _ in $(seq 2400); do [ "$(progress_windows)" -eq 0 ] && break; sleep 0.05; done
[ "$(progress_windows)" -eq 0 ] || fail "the save did not end within two minutes"
for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "Corvala - saved.dat" ] && break; sleep 0.05; done
[ "$(xdotool getwindowname "$WIN")" = "Corvala - saved.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
[ "$(wc -l <saved.dat)" -eq "$rows" ] || fail "saved.dat holds $(wc -l <saved.dat) line ends, not $rows"
[ "$(tail -c 30 saved.dat | tr '\t' ' ')" = "$(printf '%s' " $((rows - 1)).000000 $((rows - 1)).000000" | tail -c 30)" ] ||
  fail "saved.dat ends in '$(tail -c 30 saved.dat)'"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]' || fail "New was carried out during the save"
no_hidden || fail "a hidden file was left: $(ls -A)"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "saved $rows rows while the window went on; New refused meanwhile"
rm -f saved.dat

# --- Escape in the progress window gives the save up: the old file stays.
read_big
save_into keep.dat
focus "$PROGRESS"
keys Escape
for _ in $(seq 200); do [ "$(progress_windows)" -eq 0 ] && break; sleep 0.025; done
[ "$(progress_windows)" -eq 0 ] || fail "the progress window stayed 5 s after Escape"
sleep 0.2
[ "$(cat keep.dat)" = "old bytes" ] || fail "a cancelled save changed keep.dat"
[ "$(xdotool getwindowname "$WIN")" = "Corvala - big.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
no_hidden || fail "a hidden file was left: $(ls -A)"
note "Escape cancelled the save, keep.dat as it was"

# --- Ended by a signal during a save: nothing left beside the file (the
# first in the program still running).
for sig in TERM INT HUP; do
  [ "$sig" = TERM ] || read_big
  save_into keep.dat
  kill -"$sig" "$APP_PID"
  wait_exit 5
  [ "$(cat keep.dat)" = "old bytes" ] || fail "SIG$sig during a save changed keep.dat"
  no_hidden || fail "SIG$sig during a save left a hidden file: $(ls -A)"
done
note "SIGTERM, SIGINT and SIGHUP during a save leave no hidden file"
