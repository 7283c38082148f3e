#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark of bench/, each against a floor measured in the same run: installs what
# they need, builds the program and the benchmarks with Release into build-perf, runs them and
# prints the table of their figures, medians and minima. Exits non-zero when a target in force
# is missed or a run fails; a target not in force is shown with its reason and judged by no one.
# Usage: bench/run.sh
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"
BUILD=$ROOT/build-perf

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" libx11-dev
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRADIOMETEOR_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target radiometeor chart_bench append_bench viewer_bench \
  bare_window repaint_floor window_floor startup_probe radiometeor-detect fft_pass detect_speed \
  detect_quality iq_speed live_radio_cost report_bench keep_cost calibration events_bench \
  activity_bench >/dev/null

output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
run() {
  echo "== $(basename "$1")"
  if ! "$@" 2>&1 | grep -v -e 'XDG_RUNTIME_DIR' -e 'propagateSizeHints' | tee -a "$output"; then
    status=1
  fi
}
run "$BUILD/bench/chart_bench"
run "$ROOT/bench/cadence.sh" "$BUILD"
run "$ROOT/bench/idle.sh" "$BUILD"
run "$ROOT/bench/startup.sh" "$BUILD"
run "$BUILD/bench/append_bench"
run "$BUILD/bench/viewer_bench"
run "$BUILD/bench/detect_quality"
run "$BUILD/bench/detect_speed" "$BUILD/src/detect/radiometeor-detect" "$BUILD/bench/fft_pass"
run "$BUILD/bench/iq_speed"
run "$BUILD/bench/live_radio_cost"
run "$BUILD/bench/report_bench"
run "$BUILD/bench/keep_cost"
run "$BUILD/bench/calibration"
run "$BUILD/bench/events_bench"
run "$BUILD/bench/activity_bench"

# Each figure beside what it was measured against on the same bytes, from the benchmark's
# "FLOOR what: text" line of that figure.
echo
echo "| Figure | Median | Min | Target | | Floor, on the same bytes |"
echo "|---|---:|---:|---|---|---|"
sed -nE 's/^FIGURE (.*[^ ]) +([0-9.]+) min +([0-9.]+) +\(target (.*)\) (ok|MISSED|missed)$/| \1 | \2 | \3 | \4 | \5 |/p;
         s/^INFO +(.*[^ ]) +([0-9.]+) min +([0-9.]+)$/| \1 | \2 | \3 | — | |/p' "$output" |
  awk 'NR == FNR { if (sub(/^FLOOR  /, "")) floors[++n] = $0; next }
       { name = substr($0, 3); name = substr(name, 1, index(name, " | ") - 1) ": "
         floor = "—"
         for (i = 1; i <= n; ++i) {
           if (index(floors[i], name) == 1) floor = substr(floors[i], length(name) + 1)
         }
         print $0 " " floor " |" }' "$output" -
grep -q 'MISSED' "$output" && status=1
exit $status
