#!/usr/bin/env bash
# The manual pages render without a warning from man or groff, name every
# option corvala-plot's own help names, and are installed compressed.
set -euo pipefail
: "${CORVALA_SOURCE_DIR:?}" "${CORVALA_BINARY_DIR:?}"
command -v man >/dev/null || { echo "FAIL: man is missing (scripts/deps.sh test installs man-db)" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for page in corvala corvala-plot; do
  src="$CORVALA_SOURCE_DIR/data/man/$page.1"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$src" >"$tmp/$page.txt" 2>"$tmp/$page.err"
  [ ! -s "$tmp/$page.err" ] || { echo "FAIL: $page.1 warns:" >&2; cat "$tmp/$page.err" >&2; exit 1; }
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "DATA FILE FORMAT" FILES "EXIT STATUS" EXAMPLES; do
    [ "$page" = corvala-plot ] && [ "$section" = FILES ] && continue
    grep -q "^$section" "$tmp/$page.txt" || { echo "FAIL: $page.1 has no $section section" >&2; exit 1; }
  done
  cmp -s <(gzip -dc "$CORVALA_BINARY_DIR/gz/$page.1.gz") "$src" ||
    { echo "FAIL: the built $page.1.gz is not data/man/$page.1" >&2; exit 1; }
done
# Every option of corvala-plot's --help is on its page.
plot="$CORVALA_BINARY_DIR/src/tools/corvala-plot/corvala-plot"
[ -x "$plot" ] || { echo "FAIL: no corvala-plot in the build" >&2; exit 1; }
sed 's/‐/-/g' "$tmp/corvala-plot.txt" >"$tmp/plot-page.txt"
for opt in $("$plot" --help | grep -oE -- '--[a-z]+' | sort -u); do
  grep -q -- "$opt" "$tmp/plot-page.txt" || { echo "FAIL: corvala-plot.1 does not name $opt" >&2; exit 1; }
done
echo "-- both pages render cleanly"
