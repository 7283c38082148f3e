#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the built program under a real X server with real input, as an observer would: hold
# the left button on the signal picture for two seconds, save the day summary through
# File -> "Сохранить", then leave through File -> "Выход", which leaves one summary.
# Usage: xvfb_session_test.sh PROGRAM [SCREENSHOT.png]
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools

fail() {
  echo "FAILED: $*"
  ls -l "$work/run" || true
  exit 1
}

start_session
# The day summary has the slots from the program's start on.
start_minute=$(date +%M)
start_program "$program"
# The picture is at 328,48 in the header panel, which starts right under the menu bar.
picture_x=$((328 + 16))
picture_y=$((menu_height + 48 + 16))

# The hold is timed by xdotool itself, so the press and the release reach the server that far
# apart.
xdotool mousemove --window "$window" "$picture_x" "$picture_y"
xdotool mousedown 1 sleep 2 mouseup 1

if [[ -n $screenshot ]]; then
  input_taken
  sleep 0.3 # the repaint of what the menu covered, for the picture only
  xwd -silent -id "$window" | convert xwd:- "$screenshot"
  echo "screenshot: $screenshot"
fi

# File -> "Сохранить" first: the exit that follows replaces that summary rather than adding a
# second one. The program takes it after the release, so the logs are complete once the summary
# is there.
open_first_menu
xdotool key Down Down Return
summary_saved() { (($(count_lines "$(ls DayLog*.vx.log 2>/dev/null | head -n1)") >= 1)); }
wait_for "$x_wait" summary_saved || fail "File -> Сохранить wrote no summary"
kill -0 "$program_pid" || fail "File -> Сохранить ended the program"

registrations=$(count_lines "$(ls Log*.vx.log 2>/dev/null | head -n1)")
samples=$(count_lines "$(ls [0-9]*.vx.log 2>/dev/null | head -n1)")
echo "per-registration log: $registrations lines (about 36 expected)"
echo "sampling log: $samples lines (about 26 expected)"
((registrations >= 28 && registrations <= 40)) || fail "per-registration log has $registrations lines"
((samples >= 20 && samples <= 30)) || fail "sampling log has $samples lines"

exit_through_menu

summary=$(count_lines "$(ls DayLog*.vx.log 2>/dev/null | head -n1)")
[[ -z $(sort DayLog*.vx.log | uniq -d) ]] || fail "a slot's line stands twice: $(cat DayLog*.vx.log)"
echo "day summary: $summary lines"
# One line per ten-minute slot: two when the run crossed a boundary minute.
allowed=1
if ((10#$start_minute % 10 == 0 || 10#$start_minute / 10 != 10#$(date +%M) / 10)); then
  allowed=2
fi
((summary >= 1 && summary <= allowed)) || fail "day summary has $summary lines"
echo "PASSED"
