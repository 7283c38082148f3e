#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tick cadence: the program under Xvfb with the left button held on the signal picture five times
# for 3 s at the default delay. Every tick of Timer1 registers the held signal once, so the
# per-registration log should get one line for each 55 ms held.
# Figure: lines written / (time held / 55 ms); median and minimum of the five holds.
# Usage: cadence.sh BUILD_DIR
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

start_x
folder=$(fresh_folder cadence)
launch "$folder" "$build/radiometeor"
window=$(visible_window "$window_title")
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The picture is at 328,48 in the header, right under the menu bar; the client area is 426 high.
xdotool mousemove --window "$window" $((328 + 16)) $((HEIGHT - 426 + 48 + 16))
# lines: the lines of the per-registration log so far.
lines() {
  cat "$folder"/Log*.vx.log 2>/dev/null | grep -c $'\r$' || true
}
ratios=()
for _ in 1 2 3 4 5; do
  before=$(lines)
  xdotool mousedown 1
  pressed=$(now_us)
  sleep 3
  released=$(now_us)
  xdotool mouseup 1
  sleep 0.5
  held_ms=$(((released - pressed) / 1000))
  registered=$(($(lines) - before))
  echo "registrations: $registered while held for $held_ms ms ($((held_ms / 55)) ticks of 55 ms)"
  held_ticks=$((${held_ticks:-0} + held_ms / 55))
  ratios+=("$(awk -v n="$registered" -v ms="$held_ms" 'BEGIN { print n / (ms / 55) }')")
done
stop "$launched"

floor "tick cadence: registrations / (held / 55 ms)" "$held_ticks ticks of 55 ms held in all"
figure "tick cadence: registrations / (held / 55 ms)" \
  $(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ r[NR] = $1 } END { print r[3], r[1] }') ">=" 0.99
