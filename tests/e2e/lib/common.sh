# Shared by the end-to-end scripts: a private virtual display, the program
# started in a scratch folder, its window found and focused, screenshots and
# pixel checks. Source it; it cleans up on exit.
set -euo pipefail

E2E_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
: "${CORVALA_BIN:?CORVALA_BIN must name the folder of the corvala executable}"
: "${CORVALA_SOURCE_DIR:=$(cd "$E2E_LIB/../../.." && pwd)}"
CORVALA="$CORVALA_BIN/corvala"
CONVERT=/usr/bin/convert
IMPORT=/usr/bin/import

E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/corvala-e2e.XXXXXX")"
mkdir -m 700 "$E2E_TMP/xdg"
export XDG_RUNTIME_DIR="$E2E_TMP/xdg"
# Remembered settings of this script's runs only, never the person's own.
mkdir -p "$E2E_TMP/home/.config"
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
export QT_QPA_PLATFORM=xcb
# The texts as written (the scripts press their mnemonics and look for their
# titles), whatever the person's locale; a script of the translations says
# its own.
export LANGUAGE=en
# The plot is a plain image: no OpenGL probing (quicker, and no GL drivers).
export QT_XCB_GL_INTEGRATION=none
mkdir "$E2E_TMP/work"
cd "$E2E_TMP/work"

# A program built with a sanitizer also finds things inside the X11, D-Bus
# and font libraries: add their suppressions (and the project's) to whatever
# the run already uses.
merge_suppressions() {  # VAR OWN-FILE [MORE-FILES...]
  local var="$1" own="$2"; shift 2
  local merged="$E2E_TMP/${var,,}.supp" opts="${!var:-}"
  cat "$own" "$@" >"$merged" 2>/dev/null || cp "$own" "$merged"
  if [[ "$opts" =~ suppressions=([^:]+) ]]; then
    cat "${BASH_REMATCH[1]}" >>"$merged" 2>/dev/null || true
    opts="${opts//suppressions=${BASH_REMATCH[1]}/}"
    opts="${opts//::/:}"; opts="${opts#:}"; opts="${opts%:}"
  fi
  export "$var=${opts:+$opts:}suppressions=$merged"
}
merge_suppressions TSAN_OPTIONS "$E2E_LIB/tsan-x11.supp" "$CORVALA_SOURCE_DIR/tests/tsan.supp"
merge_suppressions LSAN_OPTIONS "$E2E_LIB/lsan-x11.supp"

XVFB_PID=""
APP_PID=""
APP_STATUS=""

e2e_cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -f "$E2E_TMP/app.log" ] && [ -s "$E2E_TMP/app.log" ]; then
    echo "--- program output" >&2
    cat "$E2E_TMP/app.log" >&2
  fi
  exit 1
}
note() { echo "-- $*"; }

# Starts Xvfb on a display number it picks itself (-displayfd), so scripts
# never fight over one; -noreset keeps it taking connections while a script
# starts the program again right after the last one ended.
start_display() {
  exec 9>"$E2E_TMP/display"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -nolisten unix -noreset >/dev/null 2>&1 &
  XVFB_PID=$!
  exec 9>&-
  local n=""
  for _ in $(seq 100); do
    n="$(cat "$E2E_TMP/display" 2>/dev/null || true)"
    [ -n "$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || fail "Xvfb did not start"
  export DISPLAY=":$n"
}

# Starts the program in the scratch folder, with the arguments given; its
# window id ends up in WIN. Its standard input is APP_STDIN when set (a
# program started in the background would get /dev/null).
start_corvala() {
  if [ -n "${APP_STDIN:-}" ]; then
    "$CORVALA" "$@" <"$APP_STDIN" >"$E2E_TMP/app.log" 2>&1 &
  else
    "$CORVALA" "$@" >"$E2E_TMP/app.log" 2>&1 &
  fi
  APP_PID=$!
  WIN=""
  for _ in $(seq 200); do
    WIN="$(find_window '^Corvala( - .*)?$')"
    [ -n "$WIN" ] && break
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.05
  done
  [ -n "$WIN" ] || fail "the main window did not appear"
  focus "$WIN"
}

# The first visible window whose title matches the pattern, or nothing.
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true; }

# Waits until a window with a matching title is visible (other than the
# window given second, such as a question on top of its dialog); prints its id.
wait_window() {
  local w=""
  for _ in $(seq 100); do
    app_alive
    w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-}" | head -n1 || true)"
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  fail "no window titled like '$1' appeared"
}

# Waits for a message box titled like the pattern, presses Enter in it and
# waits until it has gone.
answer_box() {
  local box
  box="$(wait_window "$1")"
  focus "$box"
  keys Return
  for _ in $(seq 100); do [ -z "$(find_window "$1")" ] && break; sleep 0.05; done
  [ -z "$(find_window "$1")" ] || fail "the message '$1' did not go away"
}

# With no window manager nothing is active: Qt takes keys only once focused.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

keys() { xdotool key --delay 30 "$@"; }

# Waits until the program has ended; its exit status ends up in APP_STATUS.
wait_exit() {
  local limit="${1:-5}" i=0
  while kill -0 "$APP_PID" 2>/dev/null; do
    i=$((i + 1))
    [ "$i" -le $((limit * 100)) ] || fail "the program did not end within $limit s"
    sleep 0.01
  done
  set +e
  wait "$APP_PID"
  APP_STATUS=$?
  set -e
  APP_PID=""
}

# A screenshot of a window as an 8-bit PPM.
shot() {
  app_alive
  timeout -k 2 10 "$IMPORT" -window "$1" -depth 8 "ppm:$2" || fail "no screenshot of window $1"
}

# True while the program runs; once it has ended, its status is kept for wait_exit.
app_alive_or_gone() { [ -z "$APP_PID" ] || kill -0 "$APP_PID" 2>/dev/null || true; }

# Fails at once when the program has ended unasked.
app_alive() {
  if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
    set +e; wait "$APP_PID"; local st=$?; set -e
    APP_PID=""
    fail "the program ended by itself (status $st)"
  fi
}

# corvala-plot beside the program under test into PLOT, and xclip for the
# clipboard; fails without either.
find_plot_and_xclip() {
  PLOT=""
  for p in "$CORVALA_BIN/corvala-plot" "$CORVALA_BIN/tools/corvala-plot/corvala-plot"; do
    [ -x "$p" ] && PLOT="$p" && break
  done
  [ -n "$PLOT" ] || fail "no corvala-plot beside $CORVALA"
  command -v xclip >/dev/null || fail "xclip is not installed (scripts/deps.sh test)"
}

# Files > Export picture (Ctrl+E) in the real dialog with NAME typed, until
# the file is there and the dialog gone.
export_as() {
  focus "$WIN"
  keys ctrl+e
  local dlg
  dlg="$(wait_window '^Corvala Export Picture$')"
  focus "$dlg"
  keys ctrl+a
  xdotool type --delay 20 "$1"
  keys Return
  for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.05; done
  [ -s "$1" ] || fail "Ctrl+E wrote no $1"
  for _ in $(seq 100); do [ -z "$(find_window '^Corvala Export Picture$')" ] && break; sleep 0.05; done
}

# Files > Copy command; the line it put on the clipboard in CMD.
copy_command() {
  focus "$WIN"
  printf '' | xclip -selection clipboard
  keys alt+f m
  CMD=""
  for _ in $(seq 100); do
    CMD="$(xclip -o -selection clipboard 2>/dev/null || true)"
    case "$CMD" in corvala-plot\ *) return 0 ;; esac
    sleep 0.05
  done
  fail "Copy command put '$CMD' on the clipboard"
}

# Ctrl+C in the main window, then the types the clipboard offers once it
# offers an image (into TARGETS), as the desktop's clipboard holder sees them.
copy_picture() {
  focus "$WIN"
  keys ctrl+c
  TARGETS=""
  for _ in $(seq 100); do
    TARGETS="$(timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null || true)"
    grep -qx 'image/png' <<<"$TARGETS" && break
    sleep 0.05
  done
  grep -qx 'image/png' <<<"$TARGETS" || fail "the clipboard offers no image/png: $TARGETS"
}

# Pixel questions about a screenshot; see tests/lib/pixels.py.
pixels() { python3 "$E2E_LIB/../../lib/pixels.py" "$@"; }

# How many dark pixels a screenshot of any window has: text shown in it.
ink() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
w, h = int(fields[1]), int(fields[2])
px = data[pos + 1:pos + 1 + 3 * w * h]
print(sum(1 for i in range(0, len(px), 3) if px[i] + px[i + 1] + px[i + 2] < 200))
PY
}

# Takes screenshots of WIN until the shell test "$@" holds for the latest one,
# which stays in $SHOT. Used as: wait_shot test "$(pixels "$SHOT" ...)" -gt 0
SHOT="$E2E_TMP/shot.ppm"
wait_shot() {
  shot_until "$@" && return 0
  fail "the window never showed what was waited for: $*"
}
# The same, but false once the hang guard ends the wait, so that the caller
# can say what the last screenshot showed.
shot_until() {
  for _ in $(seq 60); do
    shot "$WIN" "$SHOT"
    if eval "$*"; then return 0; fi
    sleep 0.05
  done
  [ -n "${E2E_KEEP:-}" ] && cp "$SHOT" "$E2E_KEEP"
  return 1
}

# A German locale for the program: the system's, or one made here.
use_german_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    mkdir -p "$E2E_TMP/locale"
    localedef -i de_DE -f UTF-8 "$E2E_TMP/locale/de_DE.UTF-8" >/dev/null 2>&1 ||
      fail "no German locale, and localedef could not make one"
    export LOCPATH="$E2E_TMP/locale"
  fi
  export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
}

# Seconds since the epoch with fractions, for the timing notes.
now() { date +%s.%N; }

# Set > Axis with one mnemonic pressed (a box or a choice), then OK, until
# the dialog has gone.
axis_choice() {  # MNEMONIC, such as alt+n for the ticks
  focus "$WIN"
  keys alt+s a
  local dlg
  dlg="$(wait_window '^Corvala Axis$')"
  focus "$dlg"
  # A mnemonic clicks its button after a short animation.
  keys "$1"
  sleep 0.3
  keys Return
  for _ in $(seq 100); do [ -z "$(find_window '^Corvala Axis$')" ] && break; sleep 0.05; done
  [ -z "$(find_window '^Corvala Axis$')" ] || fail "the Axis dialog stayed after OK"
}

# Files > Save As in the real dialog with NAME typed and Enter pressed; the
# dialog's id in SAVE_DLG.
type_save_name() {
  focus "$WIN"
  keys alt+f s
  SAVE_DLG="$(wait_window '^Corvala Save File$')"
  focus "$SAVE_DLG"
  keys ctrl+a
  xdotool type --delay 20 "$1"
  keys Return
}

# Files > Save As in the real dialog with NAME typed, until the file is there.
save_as() {
  type_save_name "$1"
  for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.05; done
}

# The rows of a sine of period 1, x from FROM/100 to TO/100: what the
# following tests write and count the crests of.
sine() {  # FROM TO: the rows of x from FROM/100 to TO/100
  python3 -c '
import math, sys
for i in range(int(sys.argv[1]), int(sys.argv[2])):
    x = i / 100
    print("%g\t%.6f" % (x, math.sin(2 * math.pi * x)))' "$1" "$2"
}

# The pixel columns of the blue series' crests in the last screenshot.
crests() { pixels "$SHOT" crests blue | cut -d" " -f1; }

# The column dialog tests: DORERE.DAT has column 1 rising and another
# column falling. Starts the program, reads the file and checks column 1 is
# drawn from the lower left and nothing at the upper left yet.
# Starts the display and the program, reads DORERE.DAT with Files > Read
# and waits for its series; the plot's place in the window in TOP, W and H.
start_and_read() {
  start_display
  start_corvala
  keys alt+f r
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
  read -r _ TOP W H < <(pixels "$SHOT" client)
}

start_and_read_rising() {
  start_display
  start_corvala
  wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
  keys alt+f r
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 300 ]'
  local w h
  read -r _ _ w h < <(pixels "$SHOT" client)
  LOWER_LEFT="0,$((h - 40)),40,$((h - 1))"
  UPPER_LEFT="0,0,40,40"
  [ "$(pixels "$SHOT" count blue "$LOWER_LEFT")" -gt 0 ] || fail "column 1 does not start at the lower left"
  [ "$(pixels "$SHOT" count blue "$UPPER_LEFT")" -eq 0 ] || fail "the falling column is drawn before it was chosen"
}

# Opens Set > Columns, presses the keys given in it and waits until the
# falling column alone is drawn in blue, the dialog gone.
choose_falling_by_keys() {
  keys alt+s c
  local dlg
  dlg="$(wait_window '^Corvala Column Selection$')"
  focus "$dlg"
  keys "$@"
  wait_shot '[ "$(pixels "$SHOT" count blue "$LOWER_LEFT")" -eq 0 ] && [ "$(pixels "$SHOT" count blue "$UPPER_LEFT")" -gt 0 ]'
  [ -z "$(find_window '^Corvala Column Selection$')" ] || fail "the dialog is still shown"
  [ "$(pixels "$SHOT" count red all)" -eq 0 ] || fail "two series are drawn"
}

# F3 quits; the program ends with status 0.
quit_cleanly() {
  focus "$WIN"
  keys F3
  wait_exit 5
  [ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
}

# Presses the keys given until the clipboard holds text; prints that text
# (nothing when it never came).
clipboard_after() {
  local text=""
  for _ in $(seq 40); do
    keys "$@"
    text="$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)"
    [ -n "$text" ] && break
    sleep 0.05
  done
  echo "$text"
}
