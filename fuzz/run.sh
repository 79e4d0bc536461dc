#!/usr/bin/env bash
# Builds the data-file reader's fuzz target with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, then runs it on the seed corpus.
# Usage: fuzz/run.sh [seconds]        (default 600)
# Environment: CORVALA_FUZZ_BUILD (build dir, default build-fuzz),
#              CORVALA_FUZZ_POOL  (values in the store, default 400, so that
#                                  a full store is within reach of small inputs),
#              CORVALA_FUZZ_JOBS  (parallel fuzzing processes, default 1).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
build="${CORVALA_FUZZ_BUILD:-$here/build-fuzz}"
pool="${CORVALA_FUZZ_POOL:-400}"
jobs="${CORVALA_FUZZ_JOBS:-1}"

"$here/scripts/deps.sh" build fuzz
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCORVALA_FUZZ=ON -DCORVALA_GUI=OFF -DCORVALA_TESTS=OFF \
  -DCORVALA_SANITIZE=address,undefined -DCORVALA_POOL_SIZE="$pool" >/dev/null
cmake --build "$build" --target reader_fuzz

# New inputs go to a corpus of the build's own; the seeds in fuzz/corpus stay as they are.
mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
args=(-max_total_time="$seconds" -max_len=20000 -timeout=10 -print_final_stats=1
      -dict="$here/fuzz/reader.dict" -artifact_prefix="$build/artifacts/")
if [ "$jobs" -gt 1 ]; then args+=(-fork="$jobs"); fi
exec "$build/fuzz/reader_fuzz" "${args[@]}" "$build/corpus" "$here/fuzz/corpus"
