#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree (code, scripts, build files) names the project's licence in its
# first lines, after a script's #! line: fails naming each file that does not.
set -euo pipefail
root=${1:?usage: licence_lines_test.sh SOURCE_DIR}
cd "$root"
missing=()
while IFS= read -r -d '' file; do
  head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT' || missing+=("$file")
done < <(find src tests bench scripts packaging .ci CMakeLists.txt -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.py' \
  -o -name '*.cmake' -o -name CMakeLists.txt -o -path .ci/run \) \
  -not -path '*/fixtures/*' -not -path '*/corpus/*' -print0)
if ((${#missing[@]})); then
  printf 'no "SPDX-License-Identifier: MIT" in the first two lines of:\n' >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "every source file names its licence"
