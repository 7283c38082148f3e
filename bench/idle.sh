#!/usr/bin/env bash
# Idle cost: the CPU time (user and system, from /proc/PID/stat) the program takes over 30 s
# under Xvfb with no input, against a widget of the chart's size repainted whole on a precise
# 55 ms timer (repaint_floor), run on the same server over the same 30 s.
# Figure: program / floor.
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
visible_window "$window_title" >/dev/null
visible_window repaint_floor >/dev/null
sleep 1

program_start=$(cpu_ticks "$program")
floor_start=$(cpu_ticks "$floor")
sleep 30
program_used=$(($(cpu_ticks "$program") - program_start))
floor_used=$(($(cpu_ticks "$floor") - floor_start))
stop "$program"
stop "$floor"

ticks=$(getconf CLK_TCK)
echo "CPU over 30 s: program $((program_used * 1000 / ticks)) ms, floor $((floor_used * 1000 / ticks)) ms"
figure "idle: program CPU / repainting floor" \
  "$(awk -v p="$program_used" -v f="$floor_used" 'BEGIN { print p / f }')" "<=" 1.5
