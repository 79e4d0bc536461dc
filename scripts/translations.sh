#!/usr/bin/env bash
# The catalogues in translations/ against the texts marked in the sources.
#   scripts/translations.sh update   brings every catalogue up to date with
#                                    the sources (new texts come in unfinished)
#   scripts/translations.sh check    fails, naming them, when the sources have
#                                    texts a catalogue lacks or leaves unfinished
# LUPDATE names the tool when it is not in Qt's folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"
[ -x "$lupdate" ] || { echo "translations.sh: no lupdate (scripts/deps.sh installs qt6-l10n-tools)" >&2; exit 2; }
sources=("$here/src/app" "$here/src/platform" "$here/src/plot")
run() {  # TS-FILE
  # Its notes about classes it cannot place are not about texts.
  "$lupdate" -silent -locations none -no-obsolete -source-language en "${sources[@]}" -ts "$1" 2>"$1.log" ||
    { cat "$1.log" >&2; rm -f "$1.log"; return 1; }
  rm -f "$1.log"
}
case "${1:-}" in
  update)
    for ts in "$here"/translations/*.ts; do run "$ts"; echo "$ts"; done ;;
  check)
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    bad=0
    for ts in "$here"/translations/*.ts; do
      cp "$ts" "$tmp/check.ts"
      run "$tmp/check.ts" >/dev/null
      # A message lupdate left unfinished: new in the sources, or never translated.
      python3 - "$tmp/check.ts" "$(basename "$ts")" <<'PY' || bad=1
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
left = [m.findtext("source") for m in root.iter("message")
        if (m.find("translation") is None or m.find("translation").get("type") == "unfinished"
            or not (m.findtext("translation") or "").strip())]
for s in left:
    print(f"{sys.argv[2]}: not translated: {s!r}")
sys.exit(1 if left else 0)
PY
    done
    [ "$bad" -eq 0 ] || { echo "translate them in translations/*.ts (scripts/translations.sh update adds them)" >&2; exit 1; }
    ;;
  *) echo "usage: scripts/translations.sh update|check" >&2; exit 2 ;;
esac
