#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test through CTest, headless.
#   scripts/test.sh [--clang] [--sanitize] [CTEST_ARGS...]
# --clang builds with Debian's clang instead of GCC, into build-clang; --sanitize builds with
# AddressSanitizer and UndefinedBehaviorSanitizer, into build-sanitize (build-clang-sanitize with
# both). Warnings are errors here, as in CI.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

build="$ROOT/build"
options=(-DRADIOMETEOR_TESTS=ON -DRADIOMETEOR_WERROR=ON)
packages=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
clang=false
sanitize=false
while (($# > 0)); do
  case $1 in
    --clang) clang=true ;;
    --sanitize) sanitize=true ;;
    *) break ;;
  esac
  shift
done
if $clang; then
  build+=-clang
  packages+=(clang)
  $sanitize && packages+=(libclang-rt-dev)
  export CXX=clang++
else
  export CXX=g++
fi
if $sanitize; then
  build+=-sanitize
  options+=(-DRADIOMETEOR_SANITIZE=ON)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

ensure_packages "${packages[@]}"
ensure_locales "${TEST_LOCALES[@]}"
configure_and_build "$build" "${options[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
