#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers on) and runs
# each for a bounded time on its seed corpus. Usage: tests/fuzz/run.sh [SECONDS_EACH]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
SECONDS_EACH=${1:-60}
BUILD="$ROOT/build-fuzz"

ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-dev
CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADIOMETEOR_TESTS=OFF -DRADIOMETEOR_FUZZ=ON -DRADIOMETEOR_SANITIZE=ON -DRADIOMETEOR_WERROR=ON \
  >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target all_fuzzers

status=0
for corpus in "$ROOT"/tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  work=$(mktemp -d)
  cp "$corpus"/* "$work"/
  echo "== ${name}_fuzz for ${SECONDS_EACH}s"
  # New inputs go to a scratch copy; the committed corpus stays small.
  if ! (cd "$work" && "$BUILD/tests/fuzz/${name}_fuzz" -max_total_time="$SECONDS_EACH" \
        -print_final_stats=1 "$work"); then
    echo "${name}_fuzz found a failure; the input is in $work"
    status=1
    continue
  fi
  rm -rf "$work"
done
exit $status
