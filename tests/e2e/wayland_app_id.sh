#!/usr/bin/env bash
# Under a Wayland compositor (weston, headless, drawing with pixman) the
# program runs on Qt's own Wayland platform: its window says the launcher's
# name as app id, and the compositor's picture of it shows the plot.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# The Wayland client libraries keep their mutexes in memory the thread checker
# never saw initialised (libwayland, Mesa's EGL), so it takes their unlocks for
# unlocks of unlocked mutexes; races are still reported.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}report_mutex_bugs=0"
command -v weston >/dev/null || fail "weston is missing (scripts/deps.sh test installs it)"
plugins="$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 || fail "Qt's Wayland platform is missing (qt6-wayland)"
launcher="$(basename "$(ls "$CORVALA_SOURCE_DIR"/data/*.desktop)" .desktop)"

socket="wayland-corvala-$$"
weston --backend=headless-backend.so --use-pixman --width=800 --height=600 --shell=desktop-shell.so \
  --socket="$socket" --idle-time=0 --no-config --debug --log="$E2E_TMP/weston.log" >/dev/null 2>&1 &
WESTON_PID=$!
trap 'kill "$WESTON_PID" 2>/dev/null || true; wait "$WESTON_PID" 2>/dev/null || true; e2e_cleanup' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log")"
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
unset DISPLAY

printf 'x\ty\n0\t0\n1\t1\n2\t0.5\n3\t1\n' >rise.dat
WAYLAND_DEBUG=client "$CORVALA" rise.dat >"$E2E_TMP/app.log" 2>&1 &
APP_PID=$!
app_id=""
for _ in $(seq 200); do
  app_alive
  app_id="$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$E2E_TMP/app.log" | tail -n1)"
  [ -n "$app_id" ] && break
  sleep 0.05
done
[ "$app_id" = "$launcher" ] || fail "the window's app id is '$app_id', the launcher is $launcher.desktop"
note "app id $app_id, as the launcher"

# The compositor's own picture: once the plot is drawn, its blue series shows.
blue=0
for _ in $(seq 60); do
  app_alive
  rm -f wayland-screenshot-*.png
  weston-screenshooter >/dev/null 2>&1 || true
  shotfile="$(ls wayland-screenshot-*.png 2>/dev/null | head -n1)"
  if [ -n "$shotfile" ]; then
    "$CONVERT" "$shotfile" -depth 8 "ppm:$E2E_TMP/wl.ppm"
    blue="$(python3 - "$E2E_TMP/wl.ppm" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
parts = d.split(b"\n", 3)
px = parts[3]
print(sum(1 for i in range(0, len(px) - 2, 3) if px[i] < 40 and px[i + 1] < 40 and px[i + 2] > 200))
PY
)"
    [ "$blue" -ge 100 ] && break
  fi
  sleep 0.1
done
[ "$blue" -ge 100 ] || fail "the compositor's picture shows $blue blue pixels, not the plotted series"
note "the compositor shows the series: $blue blue pixels"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=""
