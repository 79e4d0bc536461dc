#!/usr/bin/env bash
# The keys the menu shows work on any desktop, and with none at all: Read on
# the desktop's Refresh key draws the file, Open's and Save As's keys bring
# their dialogs (and Ctrl+E Export picture's), and Quit's key ends the
# program with status 0. Where the desktop has no key of its own for one of
# them (Save As with no desktop or under KDE), the usual one serves: Ctrl+O,
# Ctrl+Shift+S, Ctrl+Q, F5.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
printf '0\t0\n1\t1\n2\t4\n' >DORERE.DAT
start_display

# Escape closes the dialog titled $1, brought by the keys $2.
dialog_by_key() {
  focus "$WIN"
  keys "$2"
  local dlg
  dlg="$(wait_window "^$1\$")"
  focus "$dlg"
  keys Escape
  for _ in $(seq 100); do [ -z "$(find_window "^$1\$")" ] && break; sleep 0.05; done
  [ -z "$(find_window "^$1\$")" ] || fail "$desktop: the dialog '$1' stayed after Escape"
}

desktops=(none KDE GNOME)
# A desktop's platform theme loads GTK and GL libraries that are not built for
# the thread checker and report their own locking; under it only the case with
# no desktop runs (the program's own code is the same in all three).
! readelf -d "$CORVALA" 2>/dev/null | grep -q libtsan || desktops=(none)
for desktop in "${desktops[@]}"; do
  unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID
  case "$desktop" in
    KDE) export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 ;;
    GNOME) export XDG_CURRENT_DESKTOP=GNOME ;;
  esac
  start_corvala
  wait_shot '[ "$(pixels "$SHOT" blackshare)" -ge 97 ]'
  [ "$(pixels "$SHOT" count blue all)" -eq 0 ] || fail "$desktop: a series before anything was read"

  keys F5
  wait_shot '[ "$(pixels "$SHOT" count blue all)" -ge 100 ]'
  dialog_by_key 'Corvala Open File' ctrl+o
  dialog_by_key 'Corvala Save File' ctrl+shift+s
  dialog_by_key 'Corvala Export Picture' ctrl+e
  [ ! -e saved.dat ] || fail "$desktop: a file was saved"
  [ ! -e DORERE.png ] || fail "$desktop: a picture was exported"

  focus "$WIN"
  keys ctrl+q
  wait_exit 20
  [ "$APP_STATUS" -eq 0 ] || fail "$desktop: exit status $APP_STATUS"
  note "$desktop: F5 read the file, Ctrl+O, Ctrl+Shift+S and Ctrl+E showed their dialogs, Ctrl+Q ended the program"
done
