#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Вид -> "События" under a real X server with real keys, over a night of both counts and its kept
# sound beside the logs: 1 and 2 mark an echo «эхо» and «не эхо», 0 takes the mark away, the
# source filter chosen from the keyboard, each as the review file then holds it; Enter plays the
# echo's clip through the real ALSA library, whose file plugin writes it to a file in place of a
# sound card; the window's screenshot by day and dim red alone by night (red at most 150, green
# and blue at most 40).
# Usage: xvfb_events_test.sh PROGRAM KEPT_NIGHT [DAY.png NIGHT.png]
# Exits 77 (skipped) when Xvfb, xdotool or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")
kept_night=$(realpath "$2")
day_shot=${3:+$(realpath -m "$3")}
night_shot=${4:+$(realpath -m "$4")}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "x11-apps, netpbm" xwd xwdtopnm pnmtoplainpnm pnmtopng

export LC_ALL=ru_RU.UTF-8 TZ=UTC

start_session
fifo_sound_device radiometeor_xvfb '' "$work/played.raw"
# The night the window opens: the one under way, begun yesterday before noon.
if ((10#$(date +%H) < 12)); then night=$(date -d yesterday +%F); else night=$(date +%F); fi
# Seven echoes 10 s apart from 20:00:02: both, the hand's, the detector's (300 ms later), ...
"$kept_night" . "$night" 7
reviews="Review${night:0:4}_$((10#${night:5:2}))_$((10#${night:8:2})).csv"
start=${night}T20:00

start_program "$program"
view_item Up Up Return # Вид -> События, before Активность
events=$(wait_for_window --name '^События$') || fail "Вид -> События opened no window"
kept_windows+=("$events")
wait_for "$x_wait" menu_is_closed || fail "the menu Вид did not close"
wait_for_focus "$events" "the events window"

# review_holds ROWS...: the review file holds the header and these rows, each ending in CR LF.
review_holds() {
  [[ $(cat "$reviews" 2>/dev/null) == "$(printf 'utc,source,verdict\r\n'; printf '%s\r\n' "$@")" ]]
}
expect_review() {
  wait_for "$x_wait" review_holds "$@" ||
    fail "after $what the review file holds: $(cat -A "$reviews" 2>/dev/null)"
  echo "$what: $*"
}

what="1 on the first echo" && xdotool key 1
expect_review "$start:02.000Z,both,echo"
what="2 on the next" && xdotool key 2
expect_review "$start:02.000Z,both,echo" "$start:12.000Z,hand,not_echo"
what="Up and 0" && xdotool key Up 0
expect_review "$start:02.000Z,both,echo"
# Tab to the source filter, two down to «автомат», back to the list: its first is the detector's
# echo of 20:00:22.
what="the filter автомат and 1" && xdotool key Tab Down Down shift+Tab 1
expect_review "$start:02.000Z,both,echo" "$start:22.300Z,machine,echo"

# Enter plays the clip of the echo the mark moved on to (the detector's of 20:00:52.3), three
# seconds of 11025 Hz: 66150 bytes of 16-bit samples.
played_whole() { [[ -f $work/played.raw ]] && (($(stat -c %s "$work/played.raw") >= 66150)); }
xdotool key Return
wait_for "$x_wait" played_whole ||
  fail "Enter played $(stat -c %s "$work/played.raw" 2>/dev/null || echo no) bytes, not the clip"
echo "played: $(stat -c %s "$work/played.raw") bytes"

# shot NAME: the window's screenshot as $work/NAME.ppm; sets red, green_blue and warm from it.
shot() { measured_shot "$events" "$1"; }
red=0
green_blue=0
warm=0
# The echoes' pictures drawn: the ramp's warm end of the tones at 20 dB.
day_drawn() { shot day && ((warm > 0)); }
night_dim() { shot night && ((red > 100 && red <= 150 && green_blue <= 40)); }
wait_for "$x_wait" day_drawn || fail "the echoes' pictures show no tone in the ramp's warm colours"
[[ -n $day_shot ]] && pnmtopng <"$work/day.ppm" >"$day_shot"
echo "day: $warm pixels in the ramp's warm end"
view_item Return # Вид -> Ночь
wait_for "$x_wait" menu_is_closed || fail "the menu Вид did not close"
wait_for "$x_wait" night_dim ||
  fail "the events window by night is not dim red on black (red up to $red, green and blue up to $green_blue)"
# The pictures drawn again in the night's colours, a moment later.
sleep 1
night_dim ||
  fail "the events window's pictures by night are not dim red on black (red up to $red, green and blue up to $green_blue)"
[[ -n $night_shot ]] && pnmtopng <"$work/night.ppm" >"$night_shot"
echo "night: red up to $red, green and blue up to $green_blue"
[[ -n $day_shot ]] && echo "screenshots: $day_shot $night_shot"
exit_through_menu
echo "PASSED"
