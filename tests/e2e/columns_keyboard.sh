#!/usr/bin/env bash
# The column dialog by keyboard: uncheck box 1, check box 2, OK. Column 2
# (falling) is then drawn in blue instead of column 1 (rising).
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
for i in 0 1 2 3 4 5 6 7 8 9 10; do printf '%d\t%d\t%d\n' "$i" "$i" $((10 - i)); done >DORERE.DAT
start_and_read_rising
# The focus starts on OK; boxes 1 and 2 follow OK, Cancel and Help.
choose_falling_by_keys Tab Tab Tab space Tab space Return
note "column 2 drawn in blue after the dialog"
quit_cleanly
