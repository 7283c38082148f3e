#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program and starts it. Log files are written to the
# folder this is started from.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
# The build's progress shows: the first build takes minutes, and so may one after an update.
configure_and_build "$ROOT/build" -DRADIOMETEOR_TESTS=OFF
exec "$ROOT/build/radiometeor" "$@"
