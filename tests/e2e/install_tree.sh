#!/usr/bin/env bash
# cmake --install puts what the desktop needs in the usual places: the
# program the launcher's Exec names in bin, its Icon under the icon theme,
# the launcher itself, and the example files. A program started from the
# desktop (in a folder without the help library) finds the installed help.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
: "${CORVALA_BINARY_DIR:?CORVALA_BINARY_DIR must name the build folder}"
prefix="$E2E_TMP/prefix"
cmake --install "$CORVALA_BINARY_DIR" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"

desktop="$prefix/share/applications/org.corvala.Corvala.desktop"
[ -f "$desktop" ] || fail "no launcher at share/applications/org.corvala.Corvala.desktop"
field() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[ "$(field Type)" = "Application" ] || fail "the launcher's Type is '$(field Type)'"
exec_line="$(field Exec)"
program="${exec_line%% *}"
[ -n "$program" ] || fail "the launcher names no program"
[ -x "$prefix/bin/$program" ] || fail "Exec names '$program', not in bin or not executable"
icon="$(field Icon)"
[ -n "$icon" ] || fail "the launcher names no icon"
found="$(find "$prefix/share/icons/hicolor" -path "*/apps/$icon.*" \( -name '*.svg' -o -name '*.png' \) | head -n1)"
[ -n "$found" ] || fail "no icon '$icon' under share/icons/hicolor/*/apps"
[ -s "$found" ] || fail "the icon $found is empty"
for f in DORERE.DAT DORERE.HLP; do
  [ -s "$prefix/share/corvala/examples/$f" ] || fail "share/corvala/examples/$f is missing"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the launcher does not validate"
fi
note "installed: bin/$program, ${found#"$prefix/"}, share/applications/org.corvala.Corvala.desktop, the examples"

# Started in an empty folder, as from the desktop: F1 shows the installed
# help, which has far more to show than the sentence about a missing library.
start_display
shown_help() {
  CORVALA="$prefix/bin/$program"
  start_corvala
  keys F1
  local hw
  hw="$(wait_window '^Help Window$')"
  sleep 0.3
  shot "$hw" "$E2E_TMP/help.ppm"
  ink "$E2E_TMP/help.ppm"
  focus "$WIN"
  keys F3
  wait_exit 5
}
with="$(shown_help)"
mv "$prefix/share/corvala/examples/DORERE.HLP" "$E2E_TMP/aside.hlp"
without="$(shown_help)"
[ "$with" -gt $((2 * without)) ] ||
  fail "the help window shows little more with the installed library ($with dark pixels) than without ($without)"
note "help from the installed library: $with dark pixels, without it: $without"
