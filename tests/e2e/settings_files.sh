#!/usr/bin/env bash
# The settings file as it may be found: a FIFO, a link to a device node (one
# made here, of a number no driver has), a folder or a link to a regular
# file. The window appears at once every time, and only the regular file
# is written (through its link, which stays). A file whose name is not
# UTF-8 comes back from Files > Recent and is plotted.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
start_display
conf_dir="$XDG_CONFIG_HOME/corvala"
conf="$conf_dir/corvala.conf"
mkdir -p "$conf_dir" "$E2E_TMP/nodes"
printf '0\t0\n1\t1\n2\t0.5\n' >up.dat

# Started, left at another size, closed: how long the window took to come.
run_once() {
  local t0 t1
  t0="$(now)"
  start_corvala "$@"
  t1="$(now)"
  xdotool windowsize --sync "$WIN" 610 470
  focus "$WIN"
  keys F3
  wait_exit 5
  [ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
  python3 -c "print(f'{$t1 - $t0:.2f}')"
}

# Each case: a name and how its settings file is made.
make_fifo() { mkfifo "$conf"; }
make_device_link() {
  mknod "$E2E_TMP/nodes/dev" c 240 0 || return 1
  ln -s "$E2E_TMP/nodes/dev" "$conf"
}
make_folder() { mkdir "$conf"; }
for kind in fifo device_link folder; do
  rm -rf "$conf" "$E2E_TMP/nodes/dev"
  if ! "make_$kind"; then
    [ "$(id -u)" -ne 0 ] && [ "$kind" = device_link ] && { note "no device node without root"; continue; }
    fail "could not make the $kind"
  fi
  before="$(stat -L -c '%F %i %t:%T' "$conf")"
  took="$(run_once up.dat)"
  [ "$(stat -L -c '%F %i %t:%T' "$conf")" = "$before" ] || fail "the $kind was changed: $(stat -L -c '%F %i %t:%T' "$conf"), was $before"
  hidden="$(ls -A "$conf_dir" "$E2E_TMP/nodes" | grep '^\.' || true)"
  [ -z "$hidden" ] || fail "a hidden file was left beside the $kind: $hidden"
  note "settings file a $kind: the window came in $took s and the $kind is as it was"
done
rm -rf "$conf"

# A link to a regular file elsewhere: written through, still a link.
mkdir "$E2E_TMP/real"
: >"$E2E_TMP/real/corvala.conf"
ln -s "$E2E_TMP/real/corvala.conf" "$conf"
run_once up.dat >/dev/null
[ -L "$conf" ] || fail "the link was replaced by a file"
grep -q '^size=@Size(610 470)$' "$E2E_TMP/real/corvala.conf" || fail "the size is not in the linked file: $(cat "$E2E_TMP/real/corvala.conf")"
start_corvala
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" -eq 610 ] && [ "$HEIGHT" -eq 470 ] || fail "opened at ${WIDTH}x$HEIGHT, left at 610x470"
focus "$WIN"
keys F3
wait_exit 5
note "settings file a link: written through, the link kept, read again"

# A Latin-1 name: plotted from the command line, then from Files > Recent
# after a restart (its first entry; a name that does not exist is greyed).
latin="$(printf 'latin\xe9.dat')"
printf '0\t0\n1\t1\n' >"$latin"
run_once "$PWD/$latin" >/dev/null
mkdir elsewhere
cd elsewhere
start_corvala
keys alt+f c Return
wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
focus "$WIN"
keys F3
wait_exit 5
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
note "a name that is not UTF-8 came back from Files > Recent"
