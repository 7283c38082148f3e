#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The night view under a real X server: Вид -> "Ночь" chosen from the menu with real input, a
# two-second hold, and a screenshot of the main window, which must be dim red on black (red at
# most 150, green and blue at most 40 in any pixel); the next start comes up in the night view
# again (under a LANG naming a locale that is not installed, which opens no box), and
# Вид -> "День" brings the grey chart back.
# Usage: xvfb_night_test.sh PROGRAM [SCREENSHOT.png]
# Exits 77 (skipped) when Xvfb, xdotool or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "x11-apps, netpbm" xwd xwdtopnm pnmtoplainpnm pnmtopng

export LC_ALL=ru_RU.UTF-8

kept() { grep -qx "$1" "$work/config/radiometeor/observ.inf" 2>/dev/null; }

# view ITEM: Вид -> its first item (Ночь) or its second (День), the menu opened from Файл;
# waits until the choice is kept in the settings.
view() {
  local night=0
  open_first_menu
  if [[ $1 == night ]]; then
    night=1
    xdotool key Right Right Return
  else
    xdotool key Right Right Down Return
  fi
  wait_for "$x_wait" kept "night=$night" || fail "the $1 view was not kept: $(
    grep night= "$work/config/radiometeor/observ.inf" 2>/dev/null)"
}

# window_pixels: the main window's pixels as plain PPM.
window_pixels() {
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null
}

# drawn_dim_red: the window's pixels, kept in night.ppm, are all dim red on black. The window
# repaints a moment after the program has taken what changed it, and is read again until then.
drawn_dim_red() {
  window_pixels >"$work/night.ppm"
  read -r red green_blue _ < <(brightest <"$work/night.ppm")
  ((red > 0 && red <= 150 && green_blue <= 40))
}

start_session
start_program "$program"
view night
xdotool mousemove --window "$window" $((328 + 16)) $((menu_height + 48 + 16))
xdotool mousedown 1 sleep 2 mouseup 1
input_taken
wait_for "$x_wait" drawn_dim_red || true
echo "night view: red up to $red, green and blue up to $green_blue"
((red > 0 && red <= 150 && green_blue <= 40)) || fail "the night view is not dim red on black"
if [[ -n $screenshot ]]; then
  pnmtopng <"$work/night.ppm" >"$screenshot"
  echo "screenshot: $screenshot"
fi
exit_through_menu

# Under a LANG naming a locale that is not installed: the fallback forms, and no error box.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb LC_ALL="" LANG=xx_NOWHERE.UTF-8 "$program" \
  >"$work/program.log" 2>&1 &
program_pid=$!
# Found by its process: under the C library's fallback locale the window's legacy name holds no
# Cyrillic for xdotool to match.
window=$(wait_for_window --pid "$program_pid") ||
  fail "the main window did not appear under LANG=xx_NOWHERE.UTF-8; windows: $(named_windows)"
title=$(basename "$program")
title="${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")"
# A window of the program beside the main one, the menu clicked open, shows that it has started
# and takes input; a box opened at the start would show in the menu's place.
open_first_menu
if xdotool search --onlyvisible --name "^$title\$" >/dev/null; then
  fail "a box opened at the start under a locale that is not installed"
fi
xdotool key Escape
wait_for "$x_wait" menu_is_closed || fail "the menu did not close"
wait_for "$x_wait" drawn_dim_red || true
((green_blue <= 40)) || fail "the next start is not in the night view (green and blue up to $green_blue)"
view day
# The chart's field is grey again, some pixels below the header.
field_grey() {
  read -r red green_blue _ < <(window_pixels |
    pamcut -left 300 -top $((menu_height + 89 + 150)) -width 1 -height 1 | brightest)
  ((red == 200 && green_blue == 200))
}
wait_for "$x_wait" field_grey || fail "the day view's field is $red/$green_blue, not grey 200"
echo "PASSED"
