#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds the signal with real input under a real X server and counts what the program registered.
#   short-holds  at a delay of 0,1 s, ten holds of 80 ms: one registration each, with the left
#                button and with the right
#   long-holds   at a delay of 0,1 s, ten holds of 300 ms: three each, give or take one
#   error-box    a folder stands where today's per-registration log should be, so the first
#                registration of a hold opens the error box; the release, made while the box
#                is open, still ends the signal
#   key-short-holds, key-error-box   the same with the signal key, Space, in place of the
#                left button
#   key-long-hold  at a delay of 0,1 s, a hold of Space for 2 s registers as a hold of the left
#                button for 2 s does
#   held-samples a hold of 2 to 4 s at each delay of a table, from a fresh start: the sampling
#                timer falls due in every registration's pause, so there is a sample for each
#                registration, give or take one at the edges
#   short-presses at the delay of the start (0), thirty presses of 40 ms: the sampling timer
#                ticks every 75 ms from the start, so about 40 in 75 presses hold a sample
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
  input_taken
}

# delay_typed TEXT: the delay box's text replaced by the typed one, then the first press of the
# lower arrow, which at the start keeps the box as it is and takes its value.
delay_typed() {
  xdotool mousemove --window "$window" $((248 + 20)) $((menu_height + 56 + 10)) click 1
  xdotool key ctrl+a
  xdotool type "$1"
  delay_from_box
}
# delay_raised: the first press of the upper arrow, 0,15 s.
delay_raised() {
  xdotool mousemove --window "$window" $((288 + 8)) $((menu_height + 56 + 5)) click 1
  input_taken
}

# press_signal INPUT, release_signal INPUT: a mouse button (1, 3) with the pointer on the
# picture, or "key", the signal key, which goes to the window under the pointer.
press_signal() {
  if [[ $1 == key ]]; then xdotool keydown space; else xdotool mousedown "$1"; fi
}
release_signal() {
  if [[ $1 == key ]]; then xdotool keyup space; else xdotool mouseup "$1"; fi
}

# holds COUNT SECONDS [INPUT]: that many holds of the input (1, the left button, unless told) on
# the picture, each followed by a rest; sets counts to the registrations of each hold. The hold
# is timed by xdotool itself, so the press and the release reach the server that far apart; a
# hold's registrations are counted once the program has taken its release.
holds() {
  local input=${3:-1} before after _
  counts=()
  for _ in $(seq "$1"); do
    before=$(registrations)
    to_picture
    if [[ $input == key ]]; then
      xdotool keydown space sleep "$2" keyup space
    else
      xdotool mousedown "$input" sleep "$2" mouseup "$input"
    fi
    input_taken
    after=$(registrations)
    counts+=($((after - before)))
  done
  echo "registrations per hold of $2 s with input $input: ${counts[*]}"
}

# once_each WHAT: every hold of counts registered once; under load a hold's press and release
# can still fall between two ticks (nothing registered) or its release come late (twice): on a
# machine loaded ten times over its cores two of ten did, so two such edges are allowed.
once_each() {
  local n edges=0
  for n in "${counts[@]}"; do
    ((n <= 2)) || fail "$1 registered $n times"
    ((n == 1)) || edges=$((edges + 1))
  done
  ((edges <= 2)) || fail "$edges of ten $1 did not register exactly once"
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
key-short-holds)
  start_program "$program"
  delay_from_box
  holds 10 0.08 key
  once_each "holds of Space for 80 ms"
  ;;
long-holds)
  start_program "$program"
  delay_from_box
  holds 10 0.3
  for n in "${counts[@]}"; do
    ((n >= 2 && n <= 4)) || fail "a hold of 300 ms registered $n times, not 3 ± 1"
  done
  ;;
key-long-hold)
  start_program "$program"
  delay_from_box
  holds 1 2 1
  by_button=${counts[0]}
  holds 1 2 key
  by_key=${counts[0]}
  # About 20 each (a tick and a pause of 0,1 s per registration). Under load the ticks come late,
  # and not alike for two holds made one after the other (19 and 14 on a machine loaded ten
  # times over its cores): a third apart, or three, is allowed. A hold that the key's repeats
  # ended would stop at the first repeat, after a few registrations.
  ((by_button >= 10)) || fail "a hold of the left button for 2 s registered only $by_button times"
  apart=$((by_key > by_button ? by_key - by_button : by_button - by_key))
  allowed=$((by_button / 3 > 3 ? by_button / 3 : 3))
  ((apart <= allowed)) ||
    fail "Space held for 2 s registered $by_key times, the left button $by_button"
  ;;
error-box | key-error-box)
  input=1
  [[ $case_name == key-* ]] && input=key
  mkdir "Log$(date +%Y_%-m_%-d).vx.log" "Log$(date -d tomorrow +%Y_%-m_%-d).vx.log"
  start_program "$program"
  to_picture
  pressed=$(date +%s%N)
  press_signal "$input"
  box=$(wait_for_window --name "^$title\$") || fail "no error box; windows: $(named_windows)"
  wait_for_focus "$box" "the error box"
  sleep 0.5
  # Over the main window, which the box blocks: neither the picture nor the window receives
  # this release.
  release_signal "$input"
  released=$(date +%s%N)
  # The box stays a second longer: a signal that went on behind it would register meanwhile,
  # more than the summary below allows for the hold. Return, taken after the release, closes it.
  sleep 1
  xdotool search --onlyvisible --name "^$title\$" >/dev/null ||
    fail "the box closed without being answered"
  xdotool key Return
  box_closed() { ! xdotool search --onlyvisible --name "^$title\$" >/dev/null; }
  wait_for "$x_wait" box_closed || fail "the error box did not close"
  at_close=$(samples)
  sleep 1
  later=$(samples)
  echo "samples: $at_close when the box closed after the release, $later a second later"
  ((later == at_close)) || fail "the signal went on after its release behind the box"
  # File -> "Выход" writes the day summary with the registrations counted.
  exit_through_menu
  counted=$(cat DayLog*.vx.log | awk '{ sum += $2 } END { print sum + 0 }')
  # At most one registration per 55 ms tick from the press to the release, and one tick more.
  most=$(((released - pressed) / 55000000 + 2))
  echo "registrations counted: $counted (at most $most while the button was down)"
  ((counted >= 1 && counted <= most)) || fail "$counted registrations for a hold of $most ticks"
  ;;
held-samples)
  # The delay as the box then shows it, the seconds held, the fewest registrations a hold that
  # long makes on a loaded machine (about a tenth of a second more than the delay each), and
  # how the delay is set.
  table=("0,1 2 5 delay_from_box" "0,15 3 5 delay_raised" "0,45 4 3 delay_typed 0,45")
  for row in "${table[@]}"; do
    read -r delay seconds least set_delay <<<"$row"
    mkdir "$work/run/$delay"
    cd "$work/run/$delay"
    start_program "$program"
    $set_delay
    holds 1 "$seconds"
    registered=$(registrations)
    sampled=$(samples)
    stop_program
    echo "delay $delay s held $seconds s: $registered registrations, $sampled samples"
    ((registered >= least)) ||
      fail "delay $delay s: only $registered registrations in $seconds s"
    ((sampled >= registered - 1)) ||
      fail "delay $delay s: $sampled samples for $registered registrations (one each, ± 1)"
  done
  ;;
short-presses)
  start_program "$program"
  to_picture
  # The gaps between the presses run through 75 ms in steps of 23 ms, so that no press keeps the
  # same place between two ticks of the sampling timer.
  presses=()
  for i in $(seq 0 29); do
    presses+=(mousedown 1 sleep 0.04 mouseup 1 sleep "0.$((120 + i * 23 % 75))")
  done
  xdotool "${presses[@]}"
  input_taken
  registered=$(registrations)
  sampled=$(samples)
  echo "thirty presses of 40 ms at delay 0: $registered registrations, $sampled samples"
  # A tick of every 75 ms falls inside a press of 40 ms 40 times in 75: 16 of 30 on the average,
  # 2.7 either way; fewer than 6 or more than 26 would be 3.7 times that off.
  ((sampled >= 6 && sampled <= 26)) ||
    fail "$sampled samples for thirty presses of 40 ms, not 16 ± 10"
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo "PASSED"
