#!/usr/bin/env bash
# The Debian package built from this build tree holds exactly what
# cmake --install puts in /usr, depends on Debian's Qt 6 runtime packages,
# and lintian finds no error in it.
set -euo pipefail
: "${CORVALA_BINARY_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (scripts/deps.sh test installs dpkg-dev)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack -G DEB --config "$CORVALA_BINARY_DIR/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 5 "$tmp/cpack.log")"
debs=("$tmp"/out/corvala_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single corvala_VERSION_ARCH.deb: $(ls "$tmp/out")"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
[ "$(basename "$deb")" = "corvala_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture $arch"

dpkg-deb -x "$deb" "$tmp/root"
cmake --install "$CORVALA_BINARY_DIR" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$tmp/install.log")"
(cd "$tmp/root/usr" && find . -type f | sort) >"$tmp/deb.list"
(cd "$tmp/prefix" && find . -type f | sort) >"$tmp/install.list"
diff -u "$tmp/install.list" "$tmp/deb.list" >"$tmp/lists.diff" ||
  fail "the package and cmake --install differ (- install, + package):
$(cat "$tmp/lists.diff")"
for f in bin/corvala bin/corvala-plot share/man/man1/corvala.1.gz share/man/man1/corvala-plot.1.gz \
         share/applications/org.corvala.Corvala.desktop share/metainfo/org.corvala.Corvala.metainfo.xml \
         share/icons/hicolor/scalable/apps/corvala.svg \
         share/icons/hicolor/48x48/apps/corvala.png share/corvala/examples/DORERE.HLP \
         share/corvala/examples/DORERE.de.HLP share/corvala/examples/DORERE.DAT share/doc/corvala/copyright; do
  grep -qx "./$f" "$tmp/deb.list" || fail "the package lacks /usr/$f"
done
# The packaged program is the built one, stripped.
"$tmp/root/usr/bin/corvala-plot" --version | grep -q "^corvala-plot $version" ||
  fail "the packaged corvala-plot says: $("$tmp/root/usr/bin/corvala-plot" --version)"

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libc6 libstdc++6; do
  [[ ", $depends," == *", $lib ("* ]] || fail "Depends lacks $lib: $depends"
done
# It recommends what runs it under Wayland and translates Qt's own dialogs.
recommends="$(dpkg-deb -f "$deb" Recommends)"
for pkg in qt6-wayland qt6-translations-l10n; do
  [[ ", $recommends," == *", $pkg,"* ]] || fail "Recommends lacks $pkg: $recommends"
done
echo "-- $(basename "$deb"): $(wc -l <"$tmp/deb.list") files, Depends: $depends"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || fail "lintian:
$(cat "$tmp/lintian.log")"
  grep -E '^[EW]:' "$tmp/lintian.log" || true
  echo "-- lintian: no errors"
else
  echo "-- lintian not installed: not run"
fi
