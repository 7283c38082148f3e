#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest, headless.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_locales "${TEST_LOCALES[@]}"
configure_and_build "$ROOT/build" -DRADIOMETEOR_TESTS=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$ROOT/build" --output-on-failure -j "$(nproc)" "$@"
