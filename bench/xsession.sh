# SPDX-License-Identifier: MIT
# Shared by the benchmarks that run the program under a real X server (Xvfb), sourced by them.
# They print their figures as the C++ benchmarks do: "FIGURE what median min m (target op limit) ok".

# The build folder, given as the benchmark's argument.
build=$(realpath "${1:?usage: $0 BUILD_DIR}")
bench_work=$(mktemp -d)
bench_pids=()
bench_cleanup() {
  local pid
  for pid in "${bench_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$bench_work"
}
trap bench_cleanup EXIT

# The program's main window is placed at 209,100 and 688 pixels wide; the chart field starts
# 300 pixels into it.
window_left=209
window_top=100
window_width=688
window_title="Радионаблюдения метеоров"

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"

# start_x: an X server on a free display; exports DISPLAY.
start_x() {
  start_xvfb "$bench_work" || exit 2
  bench_pids+=("$xvfb_pid")
}

# fresh_folder NAME: an empty folder for one run: its logs and its settings.
fresh_folder() {
  rm -rf "${bench_work:?}/$1"
  mkdir -p "$bench_work/$1/config"
  echo "$bench_work/$1"
}

# launch FOLDER PROGRAM [ARGS...]: starts the program in FOLDER on the X server; sets launched.
launch() {
  local folder=$1
  shift
  (cd "$folder" && exec env XDG_CONFIG_HOME="$folder/config" QT_QPA_PLATFORM=xcb "$@") \
    >"$folder/output.log" 2>&1 &
  launched=$!
  bench_pids+=("$launched")
}

# stop PID: ends a program started by launch.
stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# visible_window NAME: the id of the first visible window of that name, once it is there.
visible_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n1
}

# cpu_ticks PID: the user and system time the process has used, in clock ticks.
cpu_ticks() {
  local fields
  read -ra fields <<<"$(sed 's/.*) //' "/proc/$1/stat")"
  # After the name: state is field 3, utime 14 and stime 15 of the whole line.
  echo $((fields[11] + fields[12]))
}

# now_us: the wall clock in microseconds.
now_us() {
  echo "${EPOCHREALTIME/./}"
}

# info WHAT MEDIAN MIN: prints a figure that has no target of its own.
info() {
  printf "INFO   %-44s %8.3f min %7.3f\n" "$1" "$2" "$3"
}

# floor WHAT TEXT: prints what the figure WHAT was measured against, in its own units, for the
# table beside the figure.
floor() {
  echo "FLOOR  $1: $2"
}

# figure WHAT MEDIAN MIN OP LIMIT [REASON]: prints the figure, judged by its median; fails when
# the target is missed, unless a reason is given why it is not in force.
figure() {
  local verdict=MISSED force=""
  [[ -n ${6:-} ]] && { verdict=missed; force=", not in force"; }
  if awk -v v="$2" -v l="$5" -v op="$4" 'BEGIN { exit !(op == "<=" ? v <= l : v >= l) }'; then
    verdict=ok
  fi
  printf "FIGURE %-44s %8.3f min %7.3f   (target %s %.2f%s) %s\n" "$1" "$2" "$3" "$4" "$5" \
    "$force" "$verdict"
  [[ -n ${6:-} ]] && echo "       not in force: $6"
  [[ $verdict != MISSED ]]
}
