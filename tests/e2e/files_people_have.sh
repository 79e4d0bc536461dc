#!/usr/bin/env bash
# Files in the shapes people have, given on the command line with no option:
# aligned spaces with a missing value, an id column first, semicolons with
# decimal commas; each is drawn, and Save As writes what was understood (a
# gap as nan). Rows with nothing to draw are said once in a "File Read" box.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display
printf '# t    volts\n  0    1.5\n  1    NA\n  2    3\n  3    4.5\n' >aligned.dat
printf 'host,load\nalpha,1\nbeta,3\ngamma,2\n' >hosts.csv
printf 't;U\n0;1,5\n1;2,25\n' >eu.csv

start_corvala aligned.dat hosts.csv eu.csv
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
# Side by side: aligned (t, volts), hosts (load only: host is words) and eu (t, U).
# The cells of rows a set lacks are 0, as Save has always written them.
expected="$(printf '\n\t0.000000\t1.500000\t1.000000\t0.000000\t1.500000\n\t1.000000\tnan\t3.000000\t1.000000\t2.250000')"
expected="$expected$(printf '\n\t2.000000\t3.000000\t2.000000\t0.000000\t0.000000\n\t3.000000\t4.500000\t0.000000\t0.000000\t0.000000')"
save_as back.dat
[ "$(cat back.dat)" = "$expected" ] || fail "back.dat holds: $(cat back.dat)"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "aligned spaces, an id column and semicolons drawn with no option"

# Rows whose only series is missing throughout: a box says so, once.
printf 't\tv\n1\tNA\n2\tNA\n' >empty.dat
start_corvala empty.dat
box="$(wait_window '^File Read$')"
focus "$box"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^File Read$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^File Read$')" ] || fail "the box did not go away on Return"
# The picture drawn again after the box: no second box came with it.
wait_shot '[ "$(pixels "$SHOT" count blue all)" -eq 0 ]'
[ -z "$(find_window '^File Read$')" ] || fail "a second box appeared"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "nothing to draw said once"
