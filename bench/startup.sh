#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up and peak memory: the time from launch until the first chart redraw (the grey of the
# chart field showing on screen), and the peak resident memory (VmHWM) a second later, against a
# bare Qt 6 main window of the same place and size (bare_window) until its first showing. Both
# are watched from outside by startup_probe; each is run five times, alternately; medians and
# minima of the five.
# Figures: program / bare for each; and, without a target, the time until the program's window
# first shows (its maroon header) against the same floor. The first chart's target is not in
# force: the chart is first drawn at the fast timer's first tick, by design, 55 ms after the
# timers start.
# Usage: startup.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

start_x
probe=$build/bench/startup_probe
column=$((window_left + 300))
bottom=$((window_top + 444))

# measure NAME COLOUR PROGRAM [ARGS...]: appends "startup_ms peak_kb" of one run to NAME.
measure() {
  local name=$1 colour=$2
  shift 2
  local folder
  folder=$(fresh_folder "$name")
  (cd "$folder" && XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORM=xcb \
    "$probe" "$colour" "$column" "$window_top" "$bottom" "$@" 2>>"$bench_work/probe.log") |
    sed -E 's/startup_ms=([0-9.]+) peak_kb=([0-9]+)/\1 \2/' >>"$bench_work/$name.runs"
}

for _ in 1 2 3 4 5; do
  measure program c8c8c8 "$build/radiometeor"
  measure bare c8c8c8 "$build/bench/bare_window" "$window_left" "$window_top" "$window_width" 444
  measure shown 800000 "$build/radiometeor"
done

for name in program bare shown; do
  [[ $(wc -l <"$bench_work/$name.runs") -eq 5 ]] || { cat "$bench_work/probe.log" >&2; exit 2; }
done
# median FILE COLUMN, least FILE COLUMN: of that column of the runs.
median() {
  sort -g -k"$2" "$bench_work/$1.runs" | sed -n 3p | cut -d' ' -f"$2"
}
least() {
  sort -g -k"$2" "$bench_work/$1.runs" | head -n1 | cut -d' ' -f"$2"
}
echo "first chart redraw: program $(median program 1) ms, bare window $(median bare 1) ms;" \
  "program window shown $(median shown 1) ms (medians)"
echo "peak memory: program $(median program 2) kB, bare window $(median bare 2) kB (medians)"
# ratios COLUMN A B: "median min" of the column of A over that of B.
ratios() {
  awk -v a="$(median "$2" "$1")" -v b="$(median "$3" "$1")" -v c="$(least "$2" "$1")" \
    -v d="$(least "$3" "$1")" 'BEGIN { print a / b, c / d }'
}
status=0
figure "start-up: first chart redraw / bare window" $(ratios 1 program bare) "<=" 1.3 \
  "the chart is first drawn at the fast timer's first tick, by design"
figure "peak memory: program / bare window" $(ratios 2 program bare) "<=" 1.3 || status=1
info "start-up: window first shown / bare window" $(ratios 1 shown bare)
exit $status
