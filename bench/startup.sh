#!/usr/bin/env bash
# Start-up and peak memory: the time from launch until the first chart redraw (the grey of the
# chart field showing on screen), and the peak resident memory (VmHWM) a second later, against a
# bare Qt 6 main window of the same place and size (bare_window) until its first showing. Both
# are watched from outside by startup_probe; each is run five times, alternately, and the
# fastest start and the smallest peak are taken.
# Figures: program / bare for each; and, without a target, the time until the program's window
# first shows (its maroon header) against the same floor.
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

# least FILE COLUMN: the smallest value of that column of the runs.
least() {
  sort -g -k"$2" "$bench_work/$1.runs" | head -n1 | cut -d' ' -f"$2"
}
for name in program bare shown; do
  [[ $(wc -l <"$bench_work/$name.runs") -eq 5 ]] || { cat "$bench_work/probe.log" >&2; exit 2; }
done
echo "first chart redraw: program $(least program 1) ms, bare window $(least bare 1) ms;" \
  "program window shown $(least shown 1) ms"
echo "peak memory: program $(least program 2) kB, bare window $(least bare 2) kB"
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'
}
status=0
figure "start-up: first chart redraw / bare window" \
  "$(ratio "$(least program 1)" "$(least bare 1)")" "<=" 1.3 || status=1
figure "peak memory: program / bare window" \
  "$(ratio "$(least program 2)" "$(least bare 2)")" "<=" 1.3 || status=1
info "start-up: window first shown / bare window" "$(ratio "$(least shown 1)" "$(least bare 1)")"
exit $status
