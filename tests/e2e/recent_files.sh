#!/usr/bin/env bash
# Remembered between runs: a file opened through Files > Open is the first
# entry of Files > Recent after a restart, and choosing it by keyboard plots
# it (with Ctrl held, imports it); the window opens at the size and place it
# was left at.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
mkdir data
printf '0\t0\n1\t1\n2\t0.5\n' >data/a.dat
start_display
start_corvala
# No settings yet: the first size and place of every run so far.
read -r fw fh < <(xdotool getwindowgeometry --shell "$WIN" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' ')

keys alt+f o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "$PWD/data/a.dat"
keys Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
[ "$(xdotool getwindowname "$WIN")" = "Corvala - a.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
xdotool windowsize --sync "$WIN" 700 520
xdotool windowmove --sync "$WIN" 40 30
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
conf="$XDG_CONFIG_HOME/corvala/corvala.conf"
grep -q "a.dat" "$conf" || fail "the recent file is not in $conf"

# Started again elsewhere: the old current file, an empty plot, the old place.
mkdir elsewhere
cd elsewhere
start_corvala
[ "$(xdotool getwindowname "$WIN")" = "Corvala - DORERE.DAT" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" -eq 700 ] && [ "$HEIGHT" -eq 520 ] || fail "opened at ${WIDTH}x$HEIGHT, left at 700x520 (first ${fw}x$fh)"
[ "$X" -eq 40 ] && [ "$Y" -eq 30 ] || fail "opened at $X,$Y, left at 40,30"
note "reopened at ${WIDTH}x$HEIGHT+$X+$Y"

# Files > Recent (c), its first entry.
keys alt+f c Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
[ "$(xdotool getwindowname "$WIN")" = "Corvala - a.dat" ] || fail "title after Recent is '$(xdotool getwindowname "$WIN")'"
note "Files > Recent opened a.dat"

# With Ctrl held it is added as a further data set: saved, each line holds both.
keys alt+f c ctrl+Return
sleep 0.3
keys alt+f s
dlg="$(wait_window '^Corvala Save File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "$PWD/both.dat"
keys Return
for _ in $(seq 100); do [ -s both.dat ] && break; sleep 0.05; done
[ "$(sed -n 2p both.dat)" = "$(printf '\t0.000000\t0.000000\t0.000000\t0.000000')" ] ||
  fail "after Ctrl and Recent, the saved file holds: $(head -3 both.dat | od -c | head)"
note "Ctrl with Recent imported a.dat"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
