#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the program on Debian 12:
#   packaging/build-package.sh [BUILD_DIR]
# installs what the build needs, builds the program in BUILD_DIR (default build-deb/) and
# leaves radiometeor_VERSION_ARCH.deb there; its path is the last line printed. Install it with
#   sudo apt install ./build-deb/radiometeor_*.deb
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

build=$(realpath -m "${1:-$ROOT/build-deb}")
ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build "$build" -DRADIOMETEOR_TESTS=OFF >/dev/null
rm -f "$build"/radiometeor_*.deb
(cd "$build" && cpack >/dev/null)
debs=("$build"/radiometeor_*.deb)
[[ -f ${debs[0]} ]] || { echo "cpack made no package in $build" >&2; exit 1; }
echo "${debs[0]}"
