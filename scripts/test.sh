#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest, headless.
#   scripts/test.sh [--sanitize] [CTEST_ARGS...]
# --sanitize builds into build-sanitize with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

build="$ROOT/build"
options=(-DRADIOMETEOR_TESTS=ON)
if [[ ${1:-} == --sanitize ]]; then
  shift
  build="$ROOT/build-sanitize"
  options+=(-DRADIOMETEOR_SANITIZE=ON)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_locales "${TEST_LOCALES[@]}"
configure_and_build "$build" "${options[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
