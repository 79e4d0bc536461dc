#!/usr/bin/env bash
# What cmake --install puts under share/metainfo is what software centres
# read: it validates, its id is the launcher's name, and what it says the
# program provides (commands, file types) is what is installed.
set -euo pipefail
: "${CORVALA_BINARY_DIR:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/deps.sh test installs appstream)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$CORVALA_BINARY_DIR" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$tmp/install.log")"
share="$tmp/prefix/share"

infos=("$share"/metainfo/*.metainfo.xml)
[ ${#infos[@]} -eq 1 ] && [ -f "${infos[0]}" ] || fail "not one file in share/metainfo: $(ls "$share/metainfo" 2>&1)"
info="${infos[0]}"
appstreamcli validate --no-net --strict "$info" >"$tmp/validate.log" 2>&1 ||
  fail "appstreamcli validate --no-net --strict:
$(cat "$tmp/validate.log")"

tag() { sed -n "s:.*<$1>\(.*\)</$1>.*:\1:p" "$info"; }
id="$(tag id)"
[ "$(basename "$info")" = "$id.metainfo.xml" ] || fail "the file is $(basename "$info"), its id $id"
[ "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$info")" = "$id.desktop" ] ||
  fail "the launchable is not $id.desktop"
desktop="$share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no launcher share/applications/$id.desktop: $(ls "$share/applications")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the launcher does not validate"
fi

for b in $(tag binary); do
  [ -x "$tmp/prefix/bin/$b" ] || fail "it provides the command $b, which is not installed"
done
[ "$(tag binary | sort | tr '\n' ' ')" = "corvala corvala-plot " ] || fail "binaries: $(tag binary | tr '\n' ' ')"
# The file types it names are the launcher's, CSV among them.
launcher_types="$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)"
info_types="$(tag mediatype | sort)"
[ "$launcher_types" = "$info_types" ] || fail "the launcher offers
$launcher_types
the metadata names
$info_types"
for t in text/csv text/tab-separated-values text/plain; do
  grep -qx "$t" <<<"$launcher_types" || fail "the launcher does not offer $t"
done
icon="$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$info")"
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the stock icon '$icon' is not installed"
grep -q '<content_rating type="oars-1.1"' "$info" || fail "no content rating"
version="$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$info" | head -n1)"
"$tmp/prefix/bin/corvala-plot" --version | grep -q "^corvala-plot $version" ||
  fail "the newest release is $version, the program says: $("$tmp/prefix/bin/corvala-plot" --version)"
grep -q '<caption>' "$info" || fail "the screenshot has no caption"
echo "-- $id: validates, launcher $id.desktop, $(tag mediatype | wc -l) file types, release $version"
