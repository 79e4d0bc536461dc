#!/usr/bin/env bash
# Set > Rolling window on the real window while a stream runs: the last
# rows chosen by keys keep only those at once (the picture and Save As),
# later rows go on through the window; a span likewise; the choice is
# remembered for the next run, and Keep everything holds all from then on.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
title_is() {  # waits until the window's title is TEXT
  for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "$1" ] && return 0; sleep 0.05; done
  fail "the title is '$(xdotool getwindowname "$WIN")', not '$1'"
}
# Set > Rolling window, the option by its mnemonic, then TEXT into the field
# of mnemonic FIELD (none for Keep everything), and OK.
rolling() {  # OPTION-KEY [FIELD-KEY TEXT]
  focus "$WIN"
  keys alt+s r
  local dlg
  dlg="$(wait_window '^Corvala Rolling Window$')"
  focus "$dlg"
  # A mnemonic clicks its radio button after a short animation; the field
  # takes input once it has.
  keys "$1"
  sleep 0.3
  if [ $# -ge 3 ]; then
    keys "$2" ctrl+a
    xdotool type --delay 20 "$3"
  fi
  keys Return
  for _ in $(seq 100); do [ -z "$(find_window '^Corvala Rolling Window$')" ] && break; sleep 0.05; done
  [ -z "$(find_window '^Corvala Rolling Window$')" ] || fail "the rolling window dialog stayed open"
  focus "$WIN"
}
start_display

mkfifo "$E2E_TMP/in"
exec 4<>"$E2E_TMP/in"
APP_STDIN="$E2E_TMP/in" start_corvala - 4>&-
title_is "Corvala - standard input"
sine 0 2000 >&4
wait_shot '[ "$(crests)" -eq 20 ]'
rolling alt+r alt+n 250
# The newest 250 rows, x from 17.5 to 19.99: two crests across the width.
wait_shot '[ "$(crests)" -eq 2 ]'
# Then x from 23.1 to 25.59: three.
sine 2000 2560 >&4
wait_shot '[ "$(crests)" -eq 3 ]'
save_as "$E2E_TMP/work/held.dat"
[ "$(grep -c $'^\t' held.dat)" -eq 250 ] || fail "held.dat holds $(grep -c $'^\t' held.dat) rows, not the last 250"
[ "$(grep -m1 $'^\t' held.dat | cut -f2)" = "23.100000" ] || fail "held.dat begins at $(grep -m1 $'^\t' held.dat)"
note "Keep the last rows (250) chosen by keys while the stream ran: two crests of twenty, then three as rows came, 250 rows saved"

rolling alt+p alt+l 1.2
# x from 24.39 to 25.59: the crests at 23.25 and 24.25 are gone, 25.25 stays.
wait_shot '[ "$(crests)" -eq 1 ]'
note "Keep the last span (1.2 of the abscissa): one crest"
rolling alt+r alt+n 500
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# The next run keeps the last 500 rows from its first row on.
exec 4>&-
exec 4<>"$E2E_TMP/in"
APP_STDIN="$E2E_TMP/in" start_corvala - 4>&-
title_is "Corvala - standard input"
sine 0 2000 >&4
wait_shot '[ "$(crests)" -eq 5 ]'
note "remembered: the next run holds the last 500 rows (five crests)"
rolling alt+e
sine 2000 2300 >&4
wait_shot '[ "$(crests)" -eq 8 ]'
note "Keep everything: the rows after it join the 500 held (eight crests)"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
