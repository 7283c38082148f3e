#!/usr/bin/env bash
# Tick cadence: the program under Xvfb with the left button held on the signal picture for 10 s
# at the default delay. Every tick of Timer1 registers the held signal once, so the
# per-registration log should get one line for each 55 ms held.
# Figure: lines written / (time held / 55 ms).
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
xdotool mousedown 1
pressed=$(now_us)
sleep 10
released=$(now_us)
xdotool mouseup 1
sleep 0.5
stop "$launched"

lines=$(cat "$folder"/Log*.vx.log 2>/dev/null | grep -c $'\r$' || true)
held_ms=$(((released - pressed) / 1000))
echo "registrations: $lines while held for $held_ms ms ($((held_ms / 55)) ticks of 55 ms)"
figure "tick cadence: registrations / (held / 55 ms)" \
  "$(awk -v n="$lines" -v ms="$held_ms" 'BEGIN { print n / (ms / 55) }')" ">=" 0.99
