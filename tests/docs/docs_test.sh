#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs against the tree: the developers' layout names every folder of src/ and of its
# libraries; the options that each command's --help lists are the options of its man pages, English and Russian; the README,
# the observer's guide and the report's page name no option that neither a command nor
# scripts/test.sh has; the README names the two scripts that run the program and the tests.
#   docs_test.sh SOURCE_DIR COMMAND...
set -euo pipefail
(($# > 1)) || { echo "usage: docs_test.sh SOURCE_DIR COMMAND..." >&2; exit 2; }
source=$1
shift
wrong=0

complain() {
  echo "docs_test: $*" >&2
  wrong=1
}

layout=$(sed -n '/^## Layout/,/^## [^L]/p' "$source/docs/developing.md")
[[ -n $layout ]] || complain "docs/developing.md has no section \"## Layout\""
for folder in "$source"/src/*/; do
  name=src/$(basename "$folder")/
  grep -qF "$name" <<<"$layout" || complain "the layout of docs/developing.md does not name $name"
done
# And the folders of a library by concern, as src/report/counting.
for folder in "$source"/src/*/*/; do
  name=${folder#"$source"/}
  name=${name%/}
  grep -qE "$name([^a-z_]|\$)" <<<"$layout" ||
    complain "the layout of docs/developing.md does not name $name"
done

for script in scripts/run.sh scripts/test.sh; do
  grep -qF "$script" "$source/README.md" || complain "the README does not name $script"
done

# options TEXT: the long options in TEXT, one a line; roff's \- counts as -.
options() {
  grep -oE -- '--[a-z][a-z-]*[a-z]' <<<"${1//\\-/-}" | sort -u
}

# What the test script takes, from its usage line.
known=$(options "$(grep -m1 'scripts/test.sh \[' "$source/scripts/test.sh")")
[[ -n $known ]] || complain "scripts/test.sh has no usage line naming its options"
for program in "$@"; do
  name=$(basename "$program")
  listed=$(options "$("$program" --help)")
  [[ -n $listed ]] || complain "$name --help lists no option"
  known=$(sort -u <<<"$known"$'\n'"$listed")
  for page in "$source/docs/man/$name.1" "$source/docs/man/ru/$name.1"; do
    documented=$(options "$(cat "$page")")
    for option in $(comm -23 <(echo "$listed") <(echo "$documented")); do
      complain "${page#"$source"/} lacks $option of $name --help"
    done
    for option in $(comm -13 <(echo "$listed") <(echo "$documented")); do
      complain "${page#"$source"/} names $option, which $name --help does not list"
    done
  done
done

# Other tools' options (cmake --install) are theirs.
for doc in README.md docs/guide.ru.md docs/report.md; do
  named=$(options "$(sed -E 's/(cmake|ctest|man|apt) --[a-z-]+//g' "$source/$doc")")
  for option in $(comm -13 <(echo "$known") <(echo "$named")); do
    complain "$doc names $option, which no command's --help nor scripts/test.sh lists"
  done
done
((wrong == 0)) && echo "docs_test: the layout, the scripts and the options agree with the tree"
exit $wrong
