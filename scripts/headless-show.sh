#!/usr/bin/env bash
# Runs the program on a virtual display, picks Files > Read, waits for the plot
# and saves a screenshot. Usage: headless-show.sh PROGRAM SCREENSHOT.png
set -euo pipefail
prog="$1"; shot="$2"
rt="$(mktemp -d)"; chmod 700 "$rt"
export XDG_RUNTIME_DIR="$rt"
for n in $(seq 90 140); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
cleanup() { kill "$ppid" 2>/dev/null || true; kill "$xpid" 2>/dev/null || true; rm -rf "$rt"; }
trap cleanup EXIT
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb "$prog" &
ppid=$!
win=""
for _ in $(seq 100); do
  win="$(xdotool search --onlyvisible --name '^Corvala' 2>/dev/null | head -n1 || true)"
  [ -n "$win" ] && break; sleep 0.1
done
[ -n "$win" ] || { echo "The program's window did not appear." >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
sleep 0.3
xdotool key --window "$win" alt+f; sleep 0.3; xdotool key r
sleep 1.5
import -window "$win" -depth 8 "$shot"
echo "Screenshot of the window with the sample data: $shot"
xdotool key F3 2>/dev/null || true
wait "$ppid" 2>/dev/null || true
