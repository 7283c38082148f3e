#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The station's windows under a real X server with real input: Вид -> «Месяц» opens the month
# window over a month of journals, whose picture is taken (and kept when a second argument
# names a file, for docs/report.md); Вид -> «Ночь» puts the open window in dim red on black (red
# at most 150, green and blue at most 40 in any pixel; kept when a third argument names a file);
# Обсерватория -> «Станция RMOB...» takes a country typed and saved with Enter.
# Usage: xvfb_station_test.sh PROGRAM [SCREENSHOT.png [NIGHT.png]]
# Exits 77 (skipped) when Xvfb, xdotool or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")
keep=${2:+$(realpath -m "$2")}
keep_night=${3:+$(realpath -m "$3")}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

source "$here/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "x11-apps, netpbm" xwd xwdtopnm pnmtopng ppmhist pnmtoplainpnm

start_session
observatory_settings
/usr/bin/python3 "$here/month_demo.py"

TZ=UTC start_program "$program"

# Вид is the third entry; «Месяц» its third item, after Ночь and День.
open_menu Right Right Down Down Return
month=$(window_named "Месяц")
sleep 2 # the month is counted in the background
eval "$(xdotool getwindowgeometry --shell "$month")"
xwd -id "$month" -silent | xwdtopnm 2>/dev/null >"$work/month.ppm"
colours=$(ppmhist -noheader "$work/month.ppm" | wc -l)
((colours > 20)) || fail "the month window shows $colours colours, not a colorgramme"
# The ramp's red end: the hours of the month's maximum.
ppmhist -noheader "$work/month.ppm" | awk '$1 == 255 && $2 == 0 && $3 == 0 { found = 1 } END { exit !found }' ||
  fail "no hour of the month's maximum in the picture"
if [[ -n $keep ]]; then
  pnmtopng "$work/month.ppm" >"$keep"
  echo "month window: kept in $keep"
fi
echo "month window: ${WIDTH}x${HEIGHT}, $colours colours"

# Ночь is the first item of Вид.
open_menu Right Right Return
sleep 0.5
xwd -id "$month" -silent | xwdtopnm 2>/dev/null >"$work/month-night.ppm"
read -r red green_blue _ < <(brightest <"$work/month-night.ppm")
echo "month window by night: red up to $red, green and blue up to $green_blue"
((red > 100 && red <= 150 && green_blue <= 40)) || fail "the month window by night is not dim red on black"
if [[ -n $keep_night ]]; then
  pnmtopng "$work/month-night.ppm" >"$keep_night"
  echo "month window by night: kept in $keep_night"
fi
xdotool windowclose "$month" 2>/dev/null || xdotool key --window "$month" alt+F4

# Обсерватория is the fourth entry; «Станция RMOB...» its last item, after a separator.
open_menu Right Right Right Up Return
window_named "Станция RMOB" >/dev/null
sleep 0.3
xdotool key Tab ctrl+a
xdotool type Russia
xdotool key Return
for _ in $(seq 50); do
  grep -qx 'country=Russia' "$settings" && break
  sleep 0.1
done
grep -qx 'country=Russia' "$settings" || fail "the country was not saved: $(cat "$settings")"
echo "station dialog: country=Russia saved"
echo "PASSED"
