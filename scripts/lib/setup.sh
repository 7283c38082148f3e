# SPDX-License-Identifier: MIT
# Shared by run.sh and test.sh: bring a fresh Debian 12 machine to the point where the program
# builds, runs and is tested. Installs nothing when everything is already there.

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

# ensure_packages PKG...: installs the Debian packages that are missing.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null | grep -qx installed; then
      missing+=("$pkg")
    fi
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# ensure_locales NAME...: generates the glibc locales (e.g. ru_RU.UTF-8) that are missing.
# locale-gen makes what /etc/locale.gen lists and drops the rest, so every name asked for goes
# there first, present or not: one made with localedef stays; --keep-existing keeps the others.
ensure_locales() {
  local missing=()
  local name normalized
  local have
  have=$(locale -a 2>/dev/null)
  for name in "$@"; do
    normalized=$(echo "$name" | sed -E 's/\.UTF-8$/.utf8/')
    grep -qx "$normalized" <<<"$have" || missing+=("$name")
  done
  ((${#missing[@]} == 0)) && return 0
  ensure_packages locales
  echo "Generating locales: ${missing[*]}"
  for name in "$@"; do
    if ! grep -q "^${name} UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "${name} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen --keep-existing
}

# What building and running the program needs.
BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  libgl-dev libxcb1-dev fonts-dejavu-core fonts-dejavu-extra libsndfile1-dev libpng-dev libasound2-dev
  libkissfft-dev libcurl4-openssl-dev liberfa-dev libsoapysdr-dev qt6-svg-dev)
# What the tests need besides: unit-test frameworks, the benchmark library, and a real X server
# with an input tool for the tests that drive the program as an observer would, a window manager
# and picture tools for the one that reads a title bar, the validators of the desktop files and
# of the Debian package, and an FTP server (and its TLS, with a certificate made by openssl) for
# the tests that send the monthly pair, man (with groff) to render the man pages, and PyEphem
# for the independent reference values of the astronomy's tests.
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev locales tzdata xvfb xdotool
  x11-utils openbox x11-apps netpbm desktop-file-utils appstream lintian python3-pyftpdlib
  python3-openssl openssl man-db python3-ephem)
# The locales whose time and number formats the tests check.
TEST_LOCALES=(ru_RU.UTF-8 en_US.UTF-8 de_DE.UTF-8 ja_JP.UTF-8 ko_KR.UTF-8 zh_CN.UTF-8)

# configure_and_build BUILD_DIR [CMAKE_ARGS...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$(nproc)"
}
