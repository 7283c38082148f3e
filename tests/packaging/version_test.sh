#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One version everywhere: the project's, the newest release of CHANGELOG.md (an "Unreleased"
# section above it does not count), the newest AppStream release, the Debian package and its
# changelog, and what each command prints for --version.
#   version_test.sh VERSION SOURCE_DIR DEB_DIR COMMAND...
# DEB_DIR holds the one package that check-package.sh --contents made.
set -euo pipefail
(($# > 3)) || { echo "usage: version_test.sh VERSION SOURCE_DIR DEB_DIR COMMAND..." >&2; exit 2; }
version=$1 source=$2
debs=("$3"/radiometeor_*.deb)
[[ -f ${debs[0]} ]] || { echo "version_test: no package in $3" >&2; exit 1; }
deb=${debs[0]}
shift 3
drifted=0

# agrees WHERE FOUND: FOUND is the project's version, or WHERE is named with what it says.
agrees() {
  if [[ $2 == "$version" ]]; then
    echo "version_test: $1: $2"
  else
    echo "version_test: $1 says \"$2\", the project (CMakeLists.txt) $version" >&2
    drifted=1
  fi
}

heading=$(grep -m1 -E '^## [0-9]+\.[0-9]+\.[0-9]+' "$source/CHANGELOG.md" || true)
agrees "the newest release of CHANGELOG.md" "$(sed -E 's/^## ([0-9.]+).*/\1/' <<<"$heading")"
release=$(grep -m1 -oE '<release [^>]*>' \
  "$source/packaging/io.github.radiometeor.radiometeor.metainfo.xml" || true)
agrees "the newest release of the AppStream metainfo" \
  "$(sed -nE 's/.* version="([^"]*)".*/\1/p' <<<"$release")"
changelog_date=$(grep -oE '[0-9]{4}-[0-9]{2}-[0-9]{2}$' <<<"$heading" || true)
release_date=$(sed -nE 's/.* date="([^"]*)".*/\1/p' <<<"$release")
if [[ $changelog_date != "$release_date" ]]; then
  echo "version_test: the newest AppStream release is dated \"$release_date\"," \
    "CHANGELOG.md's \"$changelog_date\"" >&2
  drifted=1
fi
agrees "the Debian package $(basename "$deb")" "$(dpkg-deb --field "$deb" Version)"
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/radiometeor/changelog.gz |
  gzip -dc | head -n1)
agrees "the package's changelog" "$(sed -nE 's/^radiometeor \(([^)]*)\).*/\1/p' <<<"$entry")"
for command in "$@"; do
  name=$(basename "$command")
  agrees "$name --version" "$("$command" --version | sed -n "s/^$name //p")"
done
exit $drifted
