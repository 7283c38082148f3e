#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package of the program.
#   packaging/check-package.sh [BUILD_DIR]
#     builds the package (build-package.sh, default BUILD_DIR build-deb/), checks its control
#     data and contents, then makes a fresh Debian 12 (bookworm, minbase) with debootstrap from
#     this machine's Debian mirror, installs the package there with apt, pulling in only what it
#     declares, and runs the program there under an X server: it must open its window and stay
#     up. Takes minutes; needs root for debootstrap, mount and chroot.
#   packaging/check-package.sh --contents BUILD_DIR OUT_DIR
#     packs an already built tree into OUT_DIR and checks the control data and contents only.
# Both run lintian on the package: no error and no warning may remain.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# declares DEB FIELD PACKAGE: FIELD of DEB names PACKAGE, with or without a version.
declares() {
  local value
  value=$(dpkg-deb --field "$1" "$2")
  sed -E 's/ *\([^)]*\)//g; s/, */\n/g' <<<"$value" | grep -qxF "$3" ||
    fail "$1: $2 lacks $3: $value"
}

# check_contents DEB: the control fields that apt and a package manager read, and the files a
# desktop needs, all owned by root and under /usr.
check_contents() {
  local deb=$1 field dep path
  [[ $(dpkg-deb --field "$deb" Package) == radiometeor ]] || fail "$deb: Package is not radiometeor"
  [[ $(dpkg-deb --field "$deb" Section) == science ]] || fail "$deb: Section is not science"
  for field in Maintainer Description Version Architecture; do
    [[ -n $(dpkg-deb --field "$deb" "$field") ]] || fail "$deb: no $field"
  done
  # The libraries come from dpkg-shlibdeps; the platform plugins, the font and the libraries
  # loaded at run time (the sound's) are declared by hand.
  for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins \
    fonts-dejavu-extra libasound2 libkissfft-float131 liberfa1 libsoapysdr0.8 libqt6svg6; do
    declares "$deb" Depends "$dep"
  done
  declares "$deb" Recommends qt6-translations-l10n
  declares "$deb" Suggests soapysdr0.8-module-all

  local listing paths
  listing=$(dpkg-deb --contents "$deb")
  paths=$(awk '{ print $6 }' <<<"$listing")
  for path in ./usr/bin/radiometeor ./usr/bin/radiometeor-detect \
    ./usr/share/applications/radiometeor.desktop \
    ./usr/share/metainfo/io.github.radiometeor.radiometeor.metainfo.xml \
    ./usr/share/icons/hicolor/32x32/apps/radiometeor.png \
    ./usr/share/icons/hicolor/256x256/apps/radiometeor.png \
    ./usr/share/icons/hicolor/scalable/apps/radiometeor.svg ./usr/share/doc/radiometeor/copyright \
    ./usr/share/doc/radiometeor/changelog.gz ./usr/bin/radiometeor-report \
    ./usr/bin/radiometeor-detect ./usr/share/man/man1/radiometeor.1.gz \
    ./usr/share/man/man1/radiometeor-report.1.gz ./usr/share/man/man1/radiometeor-detect.1.gz \
    ./usr/share/man/ru/man1/radiometeor.1.gz ./usr/share/man/ru/man1/radiometeor-report.1.gz \
    ./usr/share/man/ru/man1/radiometeor-detect.1.gz; do
    grep -qxF "$path" <<<"$paths" || fail "$deb: no $path in$(printf '\n%s' "$listing")"
  done
  if grep -vxE '\./|\./usr/.*' <<<"$paths"; then
    fail "$deb: the files above lie outside /usr"
  fi
  if awk '$2 != "root/root"' <<<"$listing" | grep .; then
    fail "$deb: the files above are not owned by root"
  fi
}

# check_lintian DEB: Debian's own checks of a binary package; an error or a warning fails.
check_lintian() {
  command -v lintian >/dev/null || fail "lintian is not installed (Debian package lintian)"
  local report status=0
  report=$(lintian --fail-on error,warning "$1" 2>&1) || status=$?
  ((status == 0)) || fail "$1: lintian reports:$(printf '\n%s' "$report")"
}

# debian_mirror: the URI of the first enabled source of this machine that serves bookworm main,
# in the one-line or the deb822 format.
debian_mirror() {
  local files=()
  [[ -f /etc/apt/sources.list ]] && files+=(/etc/apt/sources.list)
  files+=(/etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  local file
  for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    if [[ $file == *.sources ]]; then
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          delete f
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^[ \t]*#/ || $i !~ /:/) continue
            key = tolower(substr($i, 1, index($i, ":") - 1))
            f[key] = " " substr($i, index($i, ":") + 1) " "
          }
          if (tolower(f["enabled"]) ~ / no /) next
          if (f["types"] ~ /[ \t]deb[ \t]/ && f["suites"] ~ /[ \t]bookworm[ \t]/ &&
              f["components"] ~ /[ \t]main[ \t]/) {
            split(f["uris"], uris, " ")
            print uris[1]
            exit
          }
        }' "$file"
    else
      awk '$1 == "deb" {
          i = 2
          if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
          if ($(i + 1) != "bookworm") next
          for (c = i + 2; c <= NF; c++) if ($c == "main") { print $i; exit }
        }' "$file"
    fi
  done | head -n1
}

if [[ ${1:-} == --contents ]]; then
  (($# == 3)) || fail "usage: check-package.sh --contents BUILD_DIR OUT_DIR"
  rm -rf "$3"
  cpack --config "$2/CPackConfig.cmake" -B "$3" >/dev/null
  debs=("$3"/radiometeor_*.deb)
  [[ -f ${debs[0]} ]] || fail "cpack made no package in $3"
  check_contents "${debs[0]}"
  check_lintian "${debs[0]}"
  echo "check-package: ${debs[0]} has the expected control data and contents, lintian is clean"
  exit 0
fi

source "$ROOT/scripts/lib/setup.sh"
[[ $(id -u) -eq 0 ]] || fail "run as root: debootstrap, mount and chroot need it"
build=$(realpath -m "${1:-$ROOT/build-deb}")
ensure_packages debootstrap xvfb x11-utils lintian
deb=$("$ROOT/packaging/build-package.sh" "$build" | tail -n1)
check_contents "$deb"
check_lintian "$deb"
echo "check-package: $deb has the expected control data and contents, lintian is clean"

mirror=$(debian_mirror)
[[ -n $mirror ]] || fail "no Debian source for bookworm main in /etc/apt/sources.list(.d)"

system=$(mktemp -d "$build/clean-system.XXXXXX")
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  mountpoint -q "$system/proc" && umount "$system/proc"
  rm -rf --one-file-system "$system"
}
trap cleanup EXIT

echo "check-package: a fresh Debian 12 from $mirror in $system"
debootstrap --variant=minbase bookworm "$system" "$mirror" >"$build/debootstrap.log" 2>&1 ||
  fail "debootstrap failed, see $build/debootstrap.log"
mount -t proc proc "$system/proc"
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$deb" "$system/tmp/"
in_system() { chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "check-package: installing $(basename "$deb") with its dependencies"
in_system apt-get update -q >"$build/apt.log" 2>&1 ||
  fail "apt-get update failed, see $build/apt.log"
in_system env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$deb")" >>"$build/apt.log" 2>&1 || fail "apt-get install failed, see $build/apt.log"

# The X server runs outside; the program reaches it through its abstract socket, which a chroot
# does not hide. -noreset, as in the tests' sessions: a server resetting drops a client that
# connects meanwhile.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$build/display" >/dev/null 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 100); do
  display=$(cat "$build/display")
  [[ -n $display ]] && break
  sleep 0.1
done
[[ -n $display ]] || fail "Xvfb did not start"

echo "check-package: running radiometeor on display :$display"
in_system env DISPLAY=":$display" sh -c 'cd /root && exec timeout 8 radiometeor' \
  >"$build/run.log" 2>&1 &
run_pid=$!
window=
for _ in $(seq 50); do
  window=$(xwininfo -display ":$display" -root -tree 2>/dev/null | grep -F '("radiometeor" ' || true)
  [[ -n $window ]] && break
  sleep 0.1
done
status=0
wait "$run_pid" || status=$?
[[ -n $window ]] || fail "no window of radiometeor appeared; its output:$(printf '\n')$(cat "$build/run.log")"
((status == 124)) || fail "radiometeor ended with status $status before the time was up; its output:
$(cat "$build/run.log")"
echo "check-package: radiometeor opened its window and stayed up: $window"
