#!/usr/bin/env bash
# Installs the Debian packages Corvala needs to build, run and test, when missing.
# Usage: scripts/deps.sh [build|test|package|fuzz|bench]...
set -euo pipefail

# Qt's translation tools build the catalogue; qt6-wayland runs the window
# under a Wayland compositor, qt6-translations-l10n translates Qt's own dialogs.
pkgs=(cmake ninja-build g++ pkg-config zlib1g-dev libfast-float-dev qt6-base-dev qt6-svg-dev libgl-dev fonts-dejavu-core
      qt6-tools-dev qt6-l10n-tools qt6-wayland qt6-translations-l10n
      xvfb xauth xdotool imagemagick x11-utils python3)
for what in "$@"; do
  case "$what" in
    build) ;;
    # The package test builds the Debian package and checks it and the manual pages;
    # xclip reads the clipboard back in the end-to-end tests; weston is the
    # Wayland compositor one runs headless; appstream and desktop-file-utils
    # check the metadata and the launcher.
    test) pkgs+=(libgtest-dev googletest locales poppler-utils man-db dpkg-dev lintian xclip
                 weston appstream desktop-file-utils) ;;
    package) pkgs+=(dpkg-dev lintian) ;;
    fuzz) pkgs+=(clang-14 libfuzzer-14-dev) ;;
    bench) pkgs+=(libbenchmark-dev gnuplot-nox kst time) ;;
    *) echo "deps.sh: unknown group '$what'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps.sh: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
