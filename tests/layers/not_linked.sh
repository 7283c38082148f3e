#!/bin/sh
# SPDX-License-Identifier: MIT
# not_linked.sh PROGRAM PATTERN: fails when the program links a library whose name matches the
# extended regular expression, as ldd lists them, and when ldd cannot list them at all.
program=$1
pattern=$2
if ! libraries=$(ldd "$program" 2>&1); then
  echo "FAILED: ldd cannot list the libraries of $program: $libraries"
  exit 1
fi
if found=$(printf '%s\n' "$libraries" | grep -E "$pattern"); then
  echo "FAILED: $program links, and so starts with: $found"
  exit 1
fi
echo "$program starts without $pattern ($(printf '%s\n' "$libraries" | wc -l) libraries)"
