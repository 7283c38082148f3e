#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The automatic count stored on and a sound device that waits (ALSA's file plugin on a pipe that
# no writer has opened yet, as a busy device may wait): the main window appears at once, and
# once the device answers the wait is the count's first gap, from the program's start.
# Usage: xvfb_late_device_test.sh PROGRAM ECHO_RECORDING
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")
recording=$(realpath "$2")

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools

fail() {
  echo "FAILED: $*"
  cat "$work/program.log" 2>/dev/null || true
  cat "$work/run"/Detections*.csv 2>/dev/null || true
  exit 1
}

writer_pid=""
start_session
trap '[[ -n $writer_pid ]] && kill "$writer_pid" 2>/dev/null || true; end_session' EXIT
fifo_sound_device radiometeor_late 'auto_count=1\r\n'

started=$EPOCHREALTIME
start_program "$program"
shown=$EPOCHREALTIME
echo "main window shown $(awk -v a="$started" -v b="$shown" 'BEGIN { printf "%.2f", b - a }') s after the start, the device still waiting"
# The device keeps the program waiting three seconds more; the window answers meanwhile.
sleep 3
input_taken
"$recording" 60 --paced >"$work/audio.fifo" &
writer_pid=$!

# gap_row: the detections file's first row after its header, once it is a gap.
gap_row() { tail -n +2 Detections*.csv 2>/dev/null | head -n1 | tr -d '\r' | grep ',gap,,,$'; }
wait_for "$x_wait" gap_row >/dev/null || fail "no gap row for the device's wait"
row=$(gap_row)
echo "first row: $row"
IFS=, read -r utc _ length _ <<<"$row"
from=$(date -u -d "$utc" +%s.%N)
# The gap begins with the program (within a second of its launch, the window's own start-up
# included) and lasts at least the three seconds the device waited after the window showed.
awk -v from="$from" -v started="$started" -v shown="$shown" -v seconds="$length" 'BEGIN {
  if (from < started - 0.1 || from > started + 1) { print "FAILED: the gap begins " from - started " s after the launch"; exit 1 }
  if (seconds < shown - from + 3) { print "FAILED: the gap lasts " seconds " s, the device waited " shown - from + 3 " s or more"; exit 1 } }' ||
  fail "the gap is not the wait"
exit_through_menu
echo "PASSED"
