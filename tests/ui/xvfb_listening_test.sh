#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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

has_rows() { (($(rows "$1") >= $2)); }

# wait_for_rows EVENT COUNT: until the journal holds that many.
wait_for_rows() {
  wait_for "$x_wait" has_rows "$1" "$2" || fail "the journal has $(rows "$1") $1 rows, not $2"
}

start_session
start_program "$program"

# Наблюдения, the second entry: open the first with the mouse, move right to it. Of "Старт" and
# "Стоп" only one is enabled at a time, and the menu opens with it highlighted, the first enabled
# item (Автоматический счёт comes after them).
observation_item() {
  local first
  open_first_menu
  first=$(menu_window)
  xdotool key Right
  wait_for "$x_wait" menu_other_than "$first" || fail "the menu Наблюдения did not open"
  xdotool key Return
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
observation_item # Старт, taken after the hold
wait_for_rows start 2
registrations=$(count_lines "$(ls Log*.vx.log 2>/dev/null | head -n1)")
((registrations == 0)) || fail "a press while stopped registered $registrations times"
(($(rows echo) == 0)) || fail "a press while stopped wrote an echo row"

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
