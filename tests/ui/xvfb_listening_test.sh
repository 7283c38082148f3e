#!/usr/bin/env bash
# Наблюдения -> "Стоп" and "Старт" under a real X server with real input: after "Стоп" a press
# on the signal picture registers nothing, after "Старт" the next one does, and the journal
# holds each step.
# Usage: xvfb_listening_test.sh PROGRAM
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools

fail() {
  echo "FAILED: $*"
  ls -l "$work/run" || true
  cat "$work/run"/Journal*.csv 2>/dev/null || true
  exit 1
}

# rows EVENT: the journal's rows of that event.
rows() {
  cat Journal*.csv 2>/dev/null | grep -c "^[^,]*,[^,]*,$1," || true
}

# wait_for_rows EVENT COUNT: up to five seconds for the journal to hold that many.
wait_for_rows() {
  local _
  for _ in $(seq 50); do
    (($(rows "$1") >= $2)) && return 0
    sleep 0.1
  done
  fail "the journal has $(rows "$1") $1 rows, not $2"
}

start_session
start_program "$program"

# Наблюдения, the second entry: open the first with the mouse, move right to it. Of "Старт" and
# "Стоп" only one is enabled at a time, and the keyboard goes to it whichever was highlighted.
observation_item() {
  xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
  sleep 0.5
  xdotool key Right
  sleep 0.3
  xdotool key Down Return
  sleep 0.3
}

# A hold of a second on the picture, at 328,48 in the header panel right under the menu bar.
hold_picture() {
  xdotool mousemove --window "$window" $((328 + 16)) $((menu_height + 48 + 16))
  xdotool mousedown 1 sleep 1 mouseup 1
}

wait_for_rows start 1
observation_item # Стоп
wait_for_rows stop 1

hold_picture
sleep 0.5
registrations=$(count_lines "$(ls Log*.vx.log 2>/dev/null | head -n1)")
((registrations == 0)) || fail "a press while stopped registered $registrations times"
(($(rows echo) == 0)) || fail "a press while stopped wrote an echo row"

observation_item # Старт
wait_for_rows start 2

hold_picture
wait_for_rows echo 1
registrations=$(count_lines "$(ls Log*.vx.log 2>/dev/null | head -n1)")
echo "per-registration log after a hold of a second: $registrations lines (about 18 expected)"
((registrations >= 3)) || fail "a press after Старт registered $registrations times"
counted=$(cat Journal*.csv | grep ",echo," | tr -d '\r' | cut -d, -f5)
((counted == registrations)) || fail "the echo row counts $counted registrations, the log $registrations"

exit_through_menu
(($(rows stop) == 2)) || fail "the exit wrote no stop row"
echo "PASSED"
