#!/usr/bin/env bash
# A help library that is a FIFO with no writer, or a link to a zero device
# (a node of our own, never the machine's),
# neither holds up the start nor eats memory: the window appears, F1 shows
# the help window (with its sentence about the library), F3 ends the program.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '0\t0\n1\t1\n' >DORERE.DAT
start_display
kinds="fifo"
mknod zero.node c 1 5 2>/dev/null && kinds="fifo zero" || note "zero: cannot make a device node here, left out"
for kind in $kinds; do
  rm -f DORERE.HLP
  case "$kind" in
    fifo) mkfifo DORERE.HLP ;;
    zero) ln -s zero.node DORERE.HLP ;;
  esac
  # start_corvala waits 10 s at most for the window: the hang guard.
  start_corvala
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$APP_PID/status")"
  [ "$rss" -lt 512000 ] || fail "$kind: the program holds $rss kB at start"
  keys F1
  hw="$(wait_window '^Help Window$')"
  [ -n "$(find_window '^Corvala( - .*)?$')" ] || fail "$kind: the main window went away"
  focus "$WIN"
  keys F3
  wait_exit 20
  [ "$APP_STATUS" -eq 0 ] || fail "$kind: exit status $APP_STATUS"
  note "$kind: the window appeared, F1 showed the help window $hw, F3 ended the program"
done
