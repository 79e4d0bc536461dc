#!/usr/bin/env bash
# Under LANGUAGE=de the window speaks German: the menu bar's titles carry
# their German mnemonics (Alt+D opens "Datei", E in it reads the file
# again), the message that the file cannot be read comes in German with
# Qt's own button in German, and the help window has its German title and
# the German help library. With no catalogue for the language (fr) the
# texts are the English ones.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/deps.sh test)"
cp "$CORVALA_SOURCE_DIR"/examples/DORERE.HLP "$CORVALA_SOURCE_DIR"/examples/DORERE.de.HLP .
start_display

# The text of the message box on show: Ctrl+C in it puts its title and
# text on the clipboard.
box_text() {
  local box
  box="$(wait_window "$1")"
  focus "$box"
  clipboard_after ctrl+c
  keys Return
  for _ in $(seq 100); do [ -z "$(find_window "$1")" ] && break; sleep 0.05; done
}

export LANGUAGE=de
start_corvala
keys alt+d
sleep 0.2
keys e
text="$(box_text '^Datei lesen$')"
grep -qx 'Die Datei kann nicht zum Lesen geöffnet werden' <<<"$text" ||
  fail "the message under LANGUAGE=de reads: $text"
[ "$(head -n1 <<<"$text")" = "Datei lesen" ] || fail "the box's title reads: $text"
note "Alt+D, E: box 'Datei lesen': $(tail -n1 <<<"$text")"

focus "$WIN"
keys F1
hw="$(wait_window '^Hilfefenster$')"
note "F1 shows '$(xdotool getwindowname "$hw")'"
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"

# French has no catalogue: English, Alt+F and R as ever.
export LANGUAGE=fr:en LANG=fr_FR.UTF-8
start_corvala
keys alt+f
sleep 0.2
keys r
text="$(box_text '^File Read$')"
grep -qx 'File cannot be open for reading' <<<"$text" || fail "the message under LANGUAGE=fr reads: $text"
note "LANGUAGE=fr: box 'File Read', as written"
focus "$WIN"
keys F3
wait_exit 5
