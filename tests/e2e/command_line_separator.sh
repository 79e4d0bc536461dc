#!/usr/bin/env bash
# Files named on the command line are read with --separator, or without it
# by their names (a .csv.gz one through gzip with commas), and Save As writes them back tab-separated; a bad
# separator exits 2 without a window.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display
printf 'Zeit;Wert\n1,5;2,25\n3,5;4\n' >eu.txt
printf 'x,y\n10,20\n11,21\n' | gzip -c >more.csv.gz

status=0
timeout -k 2 10 "$CORVALA" --separator pipe eu.txt >out.txt 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "a bad separator gave status $status"
grep -q "bad separator 'pipe'" err.txt || fail "a bad separator said: $(cat err.txt)"

start_corvala --separator semicolon eu.txt
for _ in $(seq 100); do [ "$(xdotool getwindowname "$WIN")" = "Corvala - eu.txt" ] && break; sleep 0.05; done
[ "$(xdotool getwindowname "$WIN")" = "Corvala - eu.txt" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
expected="$(printf '\n\t1.500000\t2.250000\n\t3.500000\t4.000000')"
save_as back.dat
[ "$(cat back.dat)" = "$expected" ] || fail "back.dat holds: $(od -c back.dat | head)"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "semicolons from the command line"

# With no --separator each file is read by its name: a compressed CSV one
# through gzip with commas, a tab-separated one beside it with tabs.
printf '1.5\t2.25\n3.5\t4\n' >tabs.dat
start_corvala tabs.dat more.csv.gz
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
expected="$(printf '\n\t1.500000\t2.250000\t10.000000\t20.000000\n\t3.500000\t4.000000\t11.000000\t21.000000')"
save_as both.dat
[ "$(cat both.dat)" = "$expected" ] || fail "both.dat holds: $(od -c both.dat | head)"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
