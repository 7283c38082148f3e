#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the example of radiometeor-report in docs/report.md as it is written there, from a folder
# that stands for the repository (its tests folder linked), and compares what the commands print
# with what the page shows under them.
# The example is the first "text" block after the line "<!-- example: radiometeor-report -->":
# its lines starting "$ " (and the lines they continue with "\") are the commands, the rest
# what they print.
# Usage: docs_example_test.sh SOURCE_DIR FOLDER_OF_RADIOMETEOR_REPORT
set -euo pipefail

root=$(realpath "$1")
page=$root/docs/report.md
programs=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk '/<!-- example: radiometeor-report -->/ { marked = 1; next }
     marked && /^```text$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$page" >"$work/block"
[[ -s $work/block ]] || { echo "FAILED: no example in $page"; exit 1; }

: >"$work/commands"
: >"$work/expected"
continued=0
while IFS= read -r line; do
  if ((continued)) || [[ $line == '$ '* ]]; then
    ((continued)) || line=${line#\$ }
    printf '%s\n' "$line" >>"$work/commands"
    [[ $line == *\\ ]] && continued=1 || continued=0
  else
    printf '%s\n' "$line" >>"$work/expected"
  fi
done <"$work/block"

mkdir "$work/repository"
ln -s "$root/tests" "$work/repository/tests"
(cd "$work/repository" && PATH="$programs:$PATH" bash -e "$work/commands") >"$work/actual" \
  2>"$work/errors" || { echo "FAILED: the example's commands failed:"; cat "$work/errors"; exit 1; }
if ! diff -u "$work/expected" "$work/actual"; then
  echo "FAILED: the example prints otherwise than docs/report.md shows"
  exit 1
fi
echo "PASSED: $(wc -l <"$work/commands") command lines, $(wc -l <"$work/actual") lines printed"
