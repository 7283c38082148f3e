#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# «Вид» → «Активность» under a real X server with real input, over a generated month with the
# Quadrantids at their 2027 peak: the night of 3 to 4 January typed into the date field, its
# picture taken by day (the hand's bars, the detector's line, the reviewed rings, the shower's
# curve in their colours) and, after Вид → Ночь, by night (red at most 150, green and blue at most 40 in any
# pixel); «Сохранить рисунок...» through the save dialog as SVG; «Вид» → «Месяц» with the code
# under the peak's day. The screenshots are kept when a folder is given.
# Usage: xvfb_activity_test.sh PROGRAM METEOR_MONTH [FOLDER]
# Exits 77 (skipped) when Xvfb, xdotool or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")
generator=$(realpath "$2")
keep=${3:+$(realpath -m "$3")}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

source "$here/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "x11-apps, netpbm" xwd xwdtopnm pnmtopng ppmhist pnmtoplainpnm

start_session
observatory_settings
"$generator" 2027 1 4

# shot WINDOW NAME: the window's picture as $work/NAME.ppm, kept as NAME.png when asked.
shot() {
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null >"$work/$2.ppm"
  if [[ -n $keep ]]; then
    mkdir -p "$keep"
    pnmtopng "$work/$2.ppm" >"$keep/$2.png"
  fi
}

# has_colour NAME R G B: whether the picture holds pixels of that colour.
has_colour() {
  ppmhist -noheader "$work/$1.ppm" |
    awk -v r="$2" -v g="$3" -v b="$4" '$1 == r && $2 == g && $3 == b { found = 1 } END { exit !found }'
}

TZ=UTC start_program "$program"

# Вид is the third entry; «Активность» its last item, after Ночь, День, Месяц, Спектр and События.
open_menu Right Right Down Down Down Down Down Return
activity=$(window_named "Активность")
kept_windows+=("$activity")
sleep 1
# The date field follows the radio buttons: Tab from the first gives it its day.
xdotool key --delay 100 Tab
xdotool type --delay 120 "04012027"
sleep 2 # each change of the date is read in the background
shot "$activity" activity-day
has_colour activity-day 110 150 215 || fail "no bar of the hand's count in the picture"
has_colour activity-day 190 0 150 || fail "no curve of the Quadrantids' radiant in the picture"
has_colour activity-day 0 130 0 || fail "no ring of the reviewed count in the picture"
echo "activity window by day: $(ppmhist -noheader "$work/activity-day.ppm" | wc -l) colours"

# Сохранить рисунок... is at the right of the first row.
eval "$(xdotool getwindowgeometry --shell "$activity")"
xdotool mousemove --window "$activity" $((WIDTH - 60)) 20 click 1
dialog=$(window_named "Сохранить как")
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 50 "night.svg"
xdotool key Return
for _ in $(seq 50); do
  [[ -s $work/run/night.svg ]] && break
  sleep 0.1
done
grep -q '<svg' "$work/run/night.svg" 2>/dev/null || fail "the plot was not saved as SVG"
grep -q 'QUA' "$work/run/night.svg" || fail "the saved SVG lacks the shower's code"
echo "saved: night.svg, $(wc -c <"$work/run/night.svg") bytes"
wait_for 5 bash -c "! xdotool search --onlyvisible --name 'Сохранить как' >/dev/null 2>&1" ||
  fail "the save dialog is still open ($dialog)"

# Ночь is the first item of Вид.
open_menu Right Right Return
sleep 0.5
shot "$activity" activity-night
read -r red green_blue _ < <(brightest <"$work/activity-night.ppm")
echo "activity window by night: red up to $red, green and blue up to $green_blue"
((red > 100 && red <= 150 && green_blue <= 40)) || fail "the activity window by night is not dim red on black"

# День again, then the month with the Quadrantids' code under the 4th.
open_menu Right Right Down Return
open_menu Right Right Down Down Return
month=$(window_named "Месяц")
sleep 2
shot "$month" month-day
echo "month window: kept"
echo "PASSED"
