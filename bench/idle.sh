#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle cost: the CPU time the program takes under Xvfb with no input, against a widget of the
# chart's size repainted whole on a precise 55 ms timer (repaint_floor), all on the same server
# over the same time; beside it, the floor repainting only a box the size of the clock label
# (repaint_floor small), and the program's own window with its chart area filled whole on the
# same ticks (window_floor). CPU time is read in nanoseconds from /proc/PID/schedstat, over five
# windows of 6 s; medians and minima of the five.
# Figures: program / full-repaint floor; small-repaint floor and window floor / full-repaint
# floor; program / window floor.
# Usage: idle.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

start_x
program_folder=$(fresh_folder idle-program)
launch "$program_folder" "$build/radiometeor"
program=$launched
floor_folder=$(fresh_folder idle-floor)
launch "$floor_folder" "$build/bench/repaint_floor"
floor=$launched
small_folder=$(fresh_folder idle-small)
launch "$small_folder" "$build/bench/repaint_floor" small
small=$launched
window_folder=$(fresh_folder idle-window)
launch "$window_folder" "$build/bench/window_floor"
window=$launched
visible_window "$window_title" >/dev/null
visible_window '^repaint_floor$' >/dev/null
visible_window repaint_floor_small >/dev/null
visible_window repaint_floor_window >/dev/null
sleep 1

# cpu_ns PID: the time the process has run on a processor, in nanoseconds.
cpu_ns() {
  cut -d' ' -f1 "/proc/$1/schedstat"
}

windows=()
for _ in 1 2 3 4 5; do
  p0=$(cpu_ns "$program") f0=$(cpu_ns "$floor") s0=$(cpu_ns "$small") w0=$(cpu_ns "$window")
  sleep 6
  windows+=("$(($(cpu_ns "$program") - p0)) $(($(cpu_ns "$floor") - f0)) $(($(cpu_ns "$small") - s0)) $(($(cpu_ns "$window") - w0))")
done
stop "$program"
stop "$floor"
stop "$small"
stop "$window"

# stat A B: "median min" of column A over column B across the windows.
stat() {
  printf '%s\n' "${windows[@]}" | awk -v a="$1" -v b="$2" '{ printf "%.6f\n", $a / $b }' |
    sort -g | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)], r[1] }'
}
totals=$(printf '%s\n' "${windows[@]}" | awk '{ p += $1; f += $2; s += $3; w += $4 }
  END { printf "%d %d %d %d", p / 1e6, f / 1e6, s / 1e6, w / 1e6 }')
read -r program_ms floor_ms small_ms window_ms <<<"$totals"
echo "CPU over 30 s: program $program_ms ms, full-repaint floor $floor_ms ms, small-repaint floor $small_ms ms, window floor $window_ms ms"
floor "idle: small-repaint floor / full-repaint floor" "full-repaint floor $floor_ms ms CPU in the same 30 s"
floor "idle: window floor / full-repaint floor" "full-repaint floor $floor_ms ms CPU in the same 30 s"
floor "idle: program CPU / window floor" "window floor $window_ms ms CPU in the same 30 s"
floor "idle: program CPU / full-repaint floor" "full-repaint floor $floor_ms ms CPU in the same 30 s"
info "idle: small-repaint floor / full-repaint floor" $(stat 3 2)
info "idle: window floor / full-repaint floor" $(stat 4 2)
info "idle: program CPU / window floor" $(stat 1 4)
figure "idle: program CPU / full-repaint floor" $(stat 1 2) "<=" 1.15
