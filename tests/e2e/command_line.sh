#!/usr/bin/env bash
# Started from the shell: files named on the command line are plotted at
# once (the first opened, the rest imported), --columns picks the series,
# a file larger than the build's pool needs no option, --pool-size caps it, --no-settings leaves nothing
# behind, Qt's own options still work, but not after "--"; a wrong command
# line exits 2 with one line on standard error and no window, no display
# exits 1 with one line; a file that cannot be read gives Open's message.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display

# Rising from the lower left to the upper right, and falling the other way.
printf '0\t0\n1\t1\n' >up.dat
printf '0\t1\n1\t0\n' >down.dat

quit() {
  focus "$WIN"
  keys F3
  wait_exit 5
  [ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
}

# --- A wrong command line: no window, status 2, one line. Each case is
# "arguments|pattern of the message".
cases=(
  "--bogus|unknown option '--bogus'"
  "-c 32768 up.dat|bad column list '32768'"
  "--columns=0|bad column list '0'"
  "--pool-size 0 up.dat|bad pool size '0'"
  "--pool-size=-4|bad pool size '-4'"
  "--pool-size lots|bad pool size 'lots'"
  "--pool-size 999999999999999|more than this machine can hold"
  "up.dat --pool-size|option '--pool-size' needs a value"
  "--no-settings=yes|unknown option '--no-settings=yes'"
)
for c in "${cases[@]}"; do
  args="${c%%|*}" pattern="${c#*|}"
  status=0
  # shellcheck disable=SC2086
  timeout -k 2 10 "$CORVALA" $args >out.txt 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "corvala $args: status $status, expected 2"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "corvala $args: expected one line on standard error: $(cat err.txt)"
  grep -q "^corvala: .*$pattern" err.txt || fail "corvala $args: message '$(cat err.txt)' lacks '$pattern'"
  [ ! -s out.txt ] || fail "corvala $args: wrote to standard output"
  [ -z "$(find_window '^Corvala')" ] || fail "corvala $args: a window appeared"
done
note "${#cases[@]} wrong command lines: status 2, one line, no window"

"$CORVALA" --help >help.txt 2>&1 || fail "--help failed"
grep -q "^Usage: corvala \[OPTION\]... \[FILE\]..." help.txt || fail "--help shows no usage line"
for opt in --columns --pool-size --no-settings --help --version; do
  grep -q -- "$opt" help.txt || fail "--help does not mention $opt"
done
"$CORVALA" --version | grep -Eq "^corvala .* \(pool of [0-9]+ values\)$" || fail "--version: $("$CORVALA" --version)"
"$CORVALA" --pool-size 123456 --version | grep -q "(pool of 123456 values)" || fail "--version ignores --pool-size"

# --- One file: plotted at start, its name in the title, column 1 only.
start_corvala up.dat
[ "$(xdotool getwindowname "$WIN")" = "Corvala - up.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$(pixels "$SHOT" count blue "0,$((h - 6)),5,$((h - 1))")" -gt 0 ] || fail "up.dat does not start at the lower left"
[ "$(pixels "$SHOT" count red all)" -eq 0 ] || fail "a second series with one file"
quit

# --- Several files with -c 1,3: the first opened, the second imported (its
# column 1 is global column 3, drawn in red), falling from the upper left.
start_corvala -c 1,3 up.dat down.dat
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ] && [ "$(pixels "$SHOT" count red all)" -ge 100 ]'
read -r _ _ w h < <(pixels "$SHOT" client)
[ "$(pixels "$SHOT" count red "0,0,5,5")" -gt 0 ] || fail "down.dat does not start at the upper left"
# Imported as Import does: the last file read is the current one.
[ "$(xdotool getwindowname "$WIN")" = "Corvala - down.dat" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
quit

# --- Qt's own options are taken: -style and -platform with their values.
start_corvala -style fusion -platform xcb up.dat
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
quit

# --- After "--" every argument is a file, even one that looks like Qt's
# option: "-display" and "x" are read as data, no display "x" is sought.
printf '0\t0\n1\t1\n' >./-display
printf '0\t1\n1\t0\n' >x
start_corvala -c 1,3 -- -display x
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ] && [ "$(pixels "$SHOT" count red all)" -ge 100 ]'
[ "$(xdotool getwindowname "$WIN")" = "Corvala - x" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
quit
note "after -- the arguments are files"

# --- No display to be had: one line and status 1, whether none is named
# or the one named cannot be opened. Each case is "arguments|pattern".
display_cases=(
  "unset||no display to open (DISPLAY is not set)"
  "$DISPLAY|-display :4711 up.dat|cannot open the display :4711"
  ":4712|up.dat|cannot open the display :4712"
)
for c in "${display_cases[@]}"; do
  IFS='|' read -r shown args pattern <<<"$c"
  status=0
  if [ "$shown" = unset ]; then
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY timeout -k 2 20 "$CORVALA" $args >out.txt 2>err.txt || status=$?
  else
    # shellcheck disable=SC2086
    DISPLAY="$shown" timeout -k 2 20 "$CORVALA" $args >out.txt 2>err.txt || status=$?
  fi
  [ "$status" -eq 1 ] || fail "no display ($c): status $status, expected 1: $(cat err.txt)"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "no display ($c): expected one line on standard error: $(cat err.txt)"
  grep -qF "corvala: $pattern" err.txt || fail "no display ($c): message '$(cat err.txt)' lacks '$pattern'"
done
note "no display: one line, status 1"

# --- A file that cannot be read: Open's message, then the window as at start.
start_corvala missing.dat
answer_box '^File Read$'
[ "$(xdotool getwindowname "$WIN")" = "Corvala - DORERE.DAT" ] || fail "title is '$(xdotool getwindowname "$WIN")'"
quit

# --- A file that fits in memory opens with no option (2,300 rows of two
# columns, more than the build's pool), drawn to the far right with no
# message; --pool-size still caps the pool.
python3 -c "
print('\n'.join(f'{i}\t{i}' for i in range(2300)))" >large.dat
right_strip() { local w; w="$(pixels "$SHOT" client | cut -d" " -f3)"; echo "$((w - 6)),0,$((w - 1)),5"; }
start_corvala large.dat
wait_shot '[ "$(pixels "$SHOT" count blue "$(right_strip)")" -gt 0 ]'
[ -z "$(find_window '^Reading Data$')" ] || fail "a message about the pool"
quit
start_corvala --pool-size 4000 large.dat
box="$(wait_window '^Reading Data$')"
focus "$box"
keys Return
for _ in $(seq 100); do [ -z "$(find_window '^Reading Data$')" ] && break; sleep 0.05; done
[ -z "$(find_window '^Reading Data$')" ] || fail "the pool's box did not go away on Return"
quit
# A pool far larger than the memory the program may have costs nothing until
# it is used (address-space limits do not suit the sanitizers' maps).
if ! readelf -d "$CORVALA" 2>/dev/null | grep -Eq 'lib(a|t)san'; then
  real="$CORVALA"
  printf '#!/bin/sh\nulimit -v 4000000 || exit 99\nexec "%s" "$@"\n' "$real" >limited.sh
  chmod +x limited.sh
  CORVALA="$PWD/limited.sh" start_corvala --pool-size 1000000000 up.dat
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
  [ -z "$(find_window '^Reading Data$')" ] || fail "a message with a pool larger than the memory limit"
  quit
  CORVALA="$real"
fi

# --- --no-settings: nothing is remembered of the run.
conf="$XDG_CONFIG_HOME/corvala/corvala.conf"
rm -f "$conf"
start_corvala --no-settings up.dat
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
quit
[ ! -e "$conf" ] || fail "--no-settings wrote $conf: $(cat "$conf")"
start_corvala up.dat
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
quit
grep -q "up.dat" "$conf" || fail "without --no-settings the file is not remembered"
note "files plotted at start, columns, Qt options, refused file, pool size, no settings"
