#!/usr/bin/env bash
# The docs against the tree: the README's layout names every folder of src/ and of its libraries,
# and the options that each command's --help lists are the options of its man pages, English and
# Russian, and of the README.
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

layout=$(sed -n '/^## Layout/,/^## [^L]/p' "$source/README.md")
for folder in "$source"/src/*/; do
  name=src/$(basename "$folder")/
  grep -qF "$name" <<<"$layout" || complain "the README's layout does not name $name"
done
# And the folders of a library by concern, as src/report/counting.
for folder in "$source"/src/*/*/; do
  name=${folder#"$source"/}
  name=${name%/}
  grep -qE "$name([^a-z_]|\$)" <<<"$layout" || complain "the README's layout does not name $name"
done

# options TEXT: the long options in TEXT, one a line; roff's \- counts as -.
options() {
  grep -oE -- '--[a-z][a-z-]*[a-z]' <<<"${1//\\-/-}" | sort -u
}

for program in "$@"; do
  name=$(basename "$program")
  listed=$(options "$("$program" --help)")
  [[ -n $listed ]] || complain "$name --help lists no option"
  for page in "$source/docs/man/$name.1" "$source/docs/man/ru/$name.1"; do
    documented=$(options "$(cat "$page")")
    for option in $(comm -23 <(echo "$listed") <(echo "$documented")); do
      complain "${page#"$source"/} lacks $option of $name --help"
    done
    for option in $(comm -13 <(echo "$listed") <(echo "$documented")); do
      complain "${page#"$source"/} names $option, which $name --help does not list"
    done
  done
  for option in $(comm -23 <(echo "$listed") <(options "$(cat "$source/README.md")")); do
    complain "the README lacks $option of $name --help"
  done
done
((wrong == 0)) && echo "docs_test: the layout and the options agree with the tree"
exit $wrong
