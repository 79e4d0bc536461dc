#!/usr/bin/env bash
# Live from a pipe on the real window: a generator's lines on standard
# input (corvala -) draw the curve growing as they come; Read is refused
# with a sentence; Save As writes what came so far and the input goes on;
# its end keeps what was read and says so in the title. Then a named pipe
# followed from the command line across one writer's close and the next.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
title_is() {  # waits until the window's title is TEXT
  for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "$1" ] && return 0; sleep 0.05; done
  fail "the title is '$(xdotool getwindowname "$WIN")', not '$1'"
}
start_display

# The script holds the pipe's writing end (read-write, so opening it never
# waits); the program gets the reading end as its standard input.
mkfifo "$E2E_TMP/in"
exec 4<>"$E2E_TMP/in"
APP_STDIN="$E2E_TMP/in" start_corvala - 4>&-
title_is "Corvala - standard input"
sine 0 200 >&4
wait_shot '[ "$(crests)" -eq 2 ]'
sine 200 300 >&4
wait_shot '[ "$(crests)" -eq 3 ]'
# Half a line, then its end: never a number cut in two.
printf '3\t0.' >&4
sleep 0.2
printf '5\n' >&4
sine 301 500 >&4
wait_shot '[ "$(crests)" -eq 5 ]'
note "the curve grew from two crests to five as the lines came"

keys alt+f r
box="$(wait_window '^Reading Data$')"
focus "$box"
keys Return
focus "$WIN"
note "Read of standard input refused with a sentence"

save_as "$E2E_TMP/work/sofar.dat"
[ "$(grep -c $'^\t' sofar.dat)" -eq 500 ] || fail "sofar.dat holds $(grep -c $'^\t' sofar.dat) rows, not 500"
grep -q $'^\t3.000000\t0.500000$' sofar.dat || fail "the line written in two parts was not saved whole"
title_is "Corvala - standard input"
sine 500 700 >&4
wait_shot '[ "$(crests)" -eq 7 ]'
note "Save As wrote the 500 rows so far; the input goes on"

exec 4>&-
title_is "Corvala - standard input (end of input)"
# The title can change before the last rows' pass reaches the screen.
shot_until '[ "$(crests)" -eq 7 ]' || fail "what was read went with the end of input: $(crests) crests"
note "end of input keeps the seven crests, and says so"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# --last 1000 on a stream of 100,000 rows of four crests a thousand rows:
# only the last thousand are shown (the whole would be 400 crests), and
# Save As writes just them.
python3 -c '
import math
for i in range(100000): print("%d\t%.6f" % (i, math.sin(2 * math.pi * i / 250)))' >many.txt
APP_STDIN=many.txt start_corvala --last 1000 -
title_is "Corvala - standard input (end of input)"
wait_shot '[ "$(crests)" -eq 4 ]'
save_as "$E2E_TMP/work/last.dat"
[ "$(grep -c $'^\t' last.dat)" -eq 1000 ] || fail "last.dat holds $(grep -c $'^\t' last.dat) rows, not the last 1000"
[ "$(grep -m1 $'^\t' last.dat | cut -f2)" = "99000.000000" ] || fail "last.dat begins at $(grep -m1 $'^\t' last.dat)"
note "--last 1000 shows and saves the newest thousand rows of 100,000"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# A named pipe: each writer opens it, writes and closes; the next is read on.
mkfifo live.fifo
start_corvala --follow live.fifo
title_is "Corvala - live.fifo"
sine 0 200 >live.fifo
wait_shot '[ "$(crests)" -eq 2 ]'
sine 200 400 >live.fifo
wait_shot '[ "$(crests)" -eq 4 ]'
note "live.fifo followed across a writer's close and the next writer"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
