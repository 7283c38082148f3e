#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every man page renders without a troff warning: the English pages in the C locale (an ASCII
# terminal) and in ru_RU.UTF-8, the Russian pages in ru_RU.UTF-8 and C.UTF-8 (an ASCII terminal
# has no Cyrillic, and man shows a Russian page only under a Russian locale). A warning points at
# a fault a reader sees: words run together, a line that cannot be set, a letter dropped.
#   man_pages_test.sh SOURCE_DIR
set -euo pipefail
(($# == 1)) || { echo "usage: man_pages_test.sh SOURCE_DIR" >&2; exit 2; }
man=$1/docs/man
wrong=0
checked=0

# render LOCALE PAGE: fails, saying why, when troff warns.
render() {
  local warnings
  warnings=$(LC_ALL=$1 LANG=$1 MANWIDTH=80 man --warnings=w --local-file "$2" 2>&1 >/dev/null) || {
    echo "man_pages_test: man failed on ${2#"$man"/} under $1: $warnings" >&2
    wrong=1
    return
  }
  if [[ -n $warnings ]]; then
    echo "man_pages_test: ${2#"$man"/} under $1:" >&2
    head -n 5 <<<"$warnings" >&2
    wrong=1
  fi
  checked=$((checked + 1))
}

for page in "$man"/*.1; do
  render C "$page"
  render ru_RU.UTF-8 "$page"
done
for page in "$man"/ru/*.1; do
  render ru_RU.UTF-8 "$page"
  render C.UTF-8 "$page"
done
((checked >= 12)) || { echo "man_pages_test: only $checked renderings" >&2; wrong=1; }
((wrong == 0)) && echo "man_pages_test: $checked renderings without a warning"
exit $wrong
