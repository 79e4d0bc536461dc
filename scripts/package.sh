#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-package/, then CPack.
# The package lands in out/ as corvala_VERSION_ARCH.deb; install it with
#   sudo apt-get install ./out/corvala_*.deb
# Extra arguments go to cmake, e.g. -DCORVALA_POOL_SIZE=10000000.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVALA_BUILD:-$here/build-package}"
out="${CORVALA_OUT:-$here/out}"

"$here/scripts/deps.sh" build package
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALA_TESTS=OFF "$@" >/dev/null
cmake --build "$build" --parallel "${CORVALA_JOBS:-$(nproc)}"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb="$(ls -t "$out"/corvala_*.deb | head -n1)"
if command -v lintian >/dev/null; then lintian --fail-on error "$deb"; fi
echo "$deb"
