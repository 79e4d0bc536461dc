#!/usr/bin/env bash
# Files > File information by the menu's keys: a semicolon file with a
# column of words and a gap opens with no message box, and the window says
# how it was read (separator, the words skipped, the abscissa, rows and the
# missing value); Copy puts that on the clipboard, Escape closes the window.
# Opened while nothing is loaded it says so; it follows a Read.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/deps.sh test)"
printf 'host;t;load\nalpha;1;0,5\nbeta;2;\ngamma;3;1,5\ndelta;4;1\n' >semi.csv
start_display
start_corvala

# Files > File information; its window's id in INFO_WIN.
open_info() {
  focus "$WIN"
  keys alt+f f
  INFO_WIN="$(wait_window '^File information$')"
}

# Copy in the File information window; what it put on the clipboard in INFO.
copy_info() {
  focus "$INFO_WIN"
  printf '' | xclip -selection clipboard
  INFO="$(clipboard_after alt+c)"
  [ -n "$INFO" ] || fail "Copy put nothing on the clipboard"
}

close_info() {
  focus "$INFO_WIN"
  keys Escape
  for _ in $(seq 100); do [ -z "$(find_window '^File information$')" ] && break; sleep 0.05; done
  [ -z "$(find_window '^File information$')" ] || fail "Escape left the File information window open"
}

info_text() {
  open_info
  copy_info
  close_info
}

info_text
[ "$INFO" = "No data set is loaded." ] || fail "with nothing loaded it said: $INFO"

focus "$WIN"
keys alt+f o
dlg="$(wait_window '^Corvala Open File$')"
focus "$dlg"
keys ctrl+a
xdotool type --delay 20 "semi.csv"
keys Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
[ -z "$(find_window '^(File Read|Reading Data)$')" ] || fail "opening the file showed a message box"
info_text
expected="semi.csv: separator semicolon, text columns 1 skipped, names row, abscissa column 2; 4 rows of 2 columns, 1 missing values
    columns of words skipped: host"
[ "$INFO" = "$expected" ] || fail "File information said: $INFO"
note "File information: $(head -n1 <<<"$INFO")"

# Left open, it follows a Read of the grown file.
open_info
printf 'epsilon;5;NA\n' >>semi.csv
focus "$WIN"
keys F5
for _ in $(seq 100); do
  copy_info
  case "$INFO" in *"5 rows of 2 columns, 2 missing values"*) break ;; esac
  sleep 0.05
done
case "$INFO" in *"5 rows of 2 columns, 2 missing values"*) ;; *) fail "after Read it still said: $INFO" ;; esac
close_info
quit_cleanly
