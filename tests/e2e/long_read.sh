#!/usr/bin/env bash
# A file that takes long to read (rows, then tens of gigabytes of a sparse
# hole): a progress window comes, the plot draws the rows already read while
# the rest is read, the menus still answer, Escape in the progress window
# cancels within a moment and keeps the rows, the title says so; Quit during
# a read ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
python3 -c "print('\n'.join(f'{i}\t{i}' for i in range(200)))" >big.dat
truncate -s 64G big.dat
[ "$(du -k big.dat | cut -f1)" -lt 1024 ] || fail "this file system keeps no sparse files"
start_display

progress_windows() { xdotool search --onlyvisible --name '^Reading Data$' 2>/dev/null | wc -l; }

start_corvala big.dat
progress="$(wait_window '^Reading Data$')"
# Drawn while the read goes on: the rows so far, rising to the upper right.
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
[ "$(progress_windows)" -eq 1 ] || fail "the read ended by itself before the test could cancel it"
note "rows drawn while the file is still being read"

# A command that would replace the data is refused with a message meanwhile.
focus "$WIN"
keys alt+f n
for _ in $(seq 100); do [ "$(progress_windows)" -ge 2 ] && break; sleep 0.05; done
[ "$(progress_windows)" -ge 2 ] || fail "Files > New during a read showed no message"
box="$(xdotool search --onlyvisible --name '^Reading Data$' | grep -vx "$progress" | head -n1)"
focus "$box"
keys Return
for _ in $(seq 100); do [ "$(progress_windows)" -eq 1 ] && break; sleep 0.05; done
[ "$(progress_windows)" -eq 1 ] || fail "the message did not go away"
# A pass may be under way (the rows so far are drawn twice a second): the
# series shows again once it is done, which it would not after New.
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]' || fail "New was carried out during the read"

# Escape in the progress window cancels; the window goes within moments.
focus "$progress"
start=$(now)
keys Escape
for _ in $(seq 200); do [ "$(progress_windows)" -eq 0 ] && break; sleep 0.025; done
[ "$(progress_windows)" -eq 0 ] || fail "the progress window stayed 5 s after Escape"
for _ in $(seq 100); do
  [ "$(xdotool getwindowname "$WIN")" = "Corvala - big.dat (read cancelled)" ] && break
  sleep 0.05
done
[ "$(xdotool getwindowname "$WIN")" = "Corvala - big.dat (read cancelled)" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
note "cancelled in $(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }') s"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]' || fail "the rows read before Cancel are gone"
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$(pixels "$SHOT" count blue "0,$((h - 6)),5,$((h - 1))")" -gt 0 ] || fail "the series does not start at the lower left"
[ "$(pixels "$SHOT" count blue "$((w - 6)),0,$((w - 1)),5")" -gt 0 ] || fail "the series does not reach the upper right"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# Quit while a file is being read.
start_corvala big.dat
wait_window '^Reading Data$' >/dev/null
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS after Quit during a read"
note "Quit during a read ends the program"
