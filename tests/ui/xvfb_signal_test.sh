#!/usr/bin/env bash
# Holds the signal with real input under a real X server and counts what the program registered.
#   short-holds  at a delay of 0,1 s, ten holds of 80 ms: one registration each, with the left
#                button and with the right
#   long-holds   at a delay of 0,1 s, ten holds of 300 ms: three each, give or take one
#   error-box    a folder stands where today's per-registration log should be, so the first
#                registration of a hold opens the error box; the release, made while the box
#                is open, still ends the signal
# Usage: xvfb_signal_test.sh PROGRAM CASE
# The event dispatcher is the environment's: QT_NO_GLIB=1 gives Qt's own instead of glib's.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")
case_name=$2

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools

fail() {
  echo "FAILED: $*"
  ls -l "$work/run" || true
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

# The Russian observer's locale, in which the delay box's "0,1" is a number.
export LC_ALL=ru_RU.UTF-8
locale -a | grep -qix 'ru_RU.utf8' || fail "the locale ru_RU.UTF-8 is not generated"

# All lines of the logs matching the pattern, over the days the test ran through.
lines_of() {
  cat $1 2>/dev/null | grep -c $'\r$' || true
}
registrations() { lines_of 'Log*.vx.log'; }
samples() { lines_of '[0-9]*.vx.log'; }

# The picture is at 328,48 in the header panel, which starts right under the menu bar; the
# lower arrow of the delay control is the bottom half of the 17 x 22 control at 288,56.
to_picture() {
  xdotool mousemove --window "$window" $((328 + 16)) $((menu_height + 48 + 16))
}
# The first press of the lower arrow sets the delay to what the box shows, 0,1 s.
delay_from_box() {
  xdotool mousemove --window "$window" $((288 + 8)) $((menu_height + 56 + 16)) click 1
  sleep 0.3
}

# holds COUNT SECONDS [BUTTON]: that many holds of the button (1, the left, unless told) on the
# picture, each followed by a rest; sets counts to the registrations of each hold. The hold is
# timed by xdotool itself, so the press and the release reach the server that far apart.
holds() {
  local button=${3:-1} before after _
  counts=()
  to_picture
  for _ in $(seq "$1"); do
    before=$(registrations)
    xdotool mousedown "$button" sleep "$2" mouseup "$button"
    sleep 0.4
    after=$(registrations)
    counts+=($((after - before)))
  done
  echo "registrations per hold of $2 s with button $button: ${counts[*]}"
}

# once_each WHAT: every hold of counts registered once; under load one hold's press and release
# can still fall between two ticks (nothing registered) or its release come late (twice), so
# one such edge is allowed.
once_each() {
  local n edges=0
  for n in "${counts[@]}"; do
    ((n <= 2)) || fail "$1 registered $n times"
    ((n == 1)) || edges=$((edges + 1))
  done
  ((edges <= 1)) || fail "$edges of ten $1 did not register exactly once"
}

start_session
title=$(basename "$program")
title=${title%%.*}
title="${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")"

case $case_name in
short-holds)
  start_program "$program"
  delay_from_box
  # A hold shorter than the delay ends during the registration's pause: its release comes
  # before the next tick.
  holds 10 0.08
  once_each "holds of 80 ms"
  # The right button's release, over the picture, is only ever known from its event.
  holds 10 0.08 3
  once_each "holds of 80 ms with the right button"
  ;;
long-holds)
  start_program "$program"
  delay_from_box
  holds 10 0.3
  for n in "${counts[@]}"; do
    ((n >= 2 && n <= 4)) || fail "a hold of 300 ms registered $n times, not 3 ± 1"
  done
  ;;
error-box)
  mkdir "Log$(date +%Y_%-m_%-d).vx.log" "Log$(date -d tomorrow +%Y_%-m_%-d).vx.log"
  start_program "$program"
  to_picture
  pressed=$(date +%s%N)
  xdotool mousedown 1
  timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null ||
    fail "no error box"
  sleep 0.5
  # Over the main window, which the box blocks: the picture cannot receive this release.
  xdotool mouseup 1
  released=$(date +%s%N)
  sleep 0.3
  at_release=$(samples)
  sleep 1
  later=$(samples)
  echo "samples: $at_release just after the release behind the box, $later a second later"
  ((later == at_release)) || fail "the signal went on behind the box after its release"
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$title\$" >/dev/null || break
    sleep 0.1
  done
  sleep 0.5
  (($(samples) == later)) || fail "the signal came back when the box closed"
  # File -> "Выход" writes the day summary with the registrations counted.
  exit_through_menu
  counted=$(cat DayLog*.vx.log | awk '{ sum += $2 } END { print sum + 0 }')
  # At most one registration per 55 ms tick from the press to the release, and one tick more.
  most=$(((released - pressed) / 55000000 + 2))
  echo "registrations counted: $counted (at most $most while the button was down)"
  ((counted >= 1 && counted <= most)) || fail "$counted registrations for a hold of $most ticks"
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo "PASSED"
