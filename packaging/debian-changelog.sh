#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the package's changelog.gz in the Debian format from the releases of CHANGELOG.md:
#   packaging/debian-changelog.sh CHANGELOG.md MAINTAINER OUT
# Each "## X.Y.Z — YYYY-MM-DD" section becomes an entry, each of its paragraphs and list items a
# change wrapped at 78 columns; "## Unreleased" and anything else without a version is left out,
# since no package of it exists yet. The notes give days only; releases of one day are told apart
# by the hour (00:00 UTC for the first, 01:00 for the next), as Debian wants each entry newer.
# Compressed without a time stamp, so the same notes give the same bytes.
set -euo pipefail
(($# == 3)) || { echo "usage: debian-changelog.sh CHANGELOG.md MAINTAINER OUT" >&2; exit 2; }
changelog=$1 maintainer=$2 out=$3
export LC_ALL=C.UTF-8

entries=$(awk -v maintainer="$maintainer" '
  function flush() {
    if (item == "") return
    gsub(/`/, "", item)
    n = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 78 && line != "  *" && line != "   ") {
        body[count] = body[count] line "\n"
        line = "   "
      }
      line = line " " words[i]
    }
    body[count] = body[count] line "\n"
    item = ""
  }
  /^## / {
    flush()
    open = 0
    if (match($0, /^## [0-9]+\.[0-9]+\.[0-9]+ /)) {
      count++
      version[count] = substr($0, 4, RLENGTH - 4)
      if (!match($0, /[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)) {
        print "CHANGELOG.md: no date at the end of \"" $0 "\"" > "/dev/stderr"
        failed = 1
        exit 1
      }
      day[count] = substr($0, RSTART, RLENGTH)
      open = 1
    }
    next
  }
  !open { next }
  /^[ \t]*$/ { flush(); next }
  /^[ \t]*[-*] / { flush(); sub(/^[ \t]*[-*] /, ""); item = $0; next }
  { sub(/^[ \t]+/, ""); item = item == "" ? $0 : item " " $0 }
  END {
    if (failed) exit 1
    flush()
    # Newest first in the file: the hour counts the older releases of the same day.
    for (i = count; i >= 1; i--) {
      hour[i] = (i < count && day[i + 1] == day[i]) ? hour[i + 1] + 1 : 0
    }
    for (i = 1; i <= count; i++) {
      cmd = sprintf("date -u -R -d \"%s %02d:00\"", day[i], hour[i])
      cmd | getline stamp
      close(cmd)
      printf "%sradiometeor (%s) unstable; urgency=medium\n\n%s\n -- %s  %s\n",
             (i > 1 ? "\n" : ""), version[i], body[i], maintainer, stamp
    }
  }
' "$changelog")
[[ -n $entries ]] || { echo "debian-changelog: no release in $changelog" >&2; exit 1; }
printf '%s\n' "$entries" | gzip -9n >"$out"
