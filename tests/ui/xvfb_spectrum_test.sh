#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The spectrum window under a real X server, its sound from the real ALSA library: the file
# plugin reads a recording of echoes from a pipe that a writer fills at the pace it would play,
# in place of a sound card. Вид -> "Спектр" is chosen from the menu with real input; the window's
# screenshot must show the ramp's colours by day and dim red alone by night (red at most 150,
# green and blue at most 40).
# With --radio the input is a radio of [sdr] instead: a dongle behind the tests' rtl_tcp server
# (tests/support/rtl_tcp_server.py) on 127.0.0.1, streaming a recording of the beacon at
# 2.048 MS/s in real time, over and over; the waterfall shows the beacon's band.
# Usage: xvfb_spectrum_test.sh PROGRAM ECHO_RECORDING [DAY.png NIGHT.png]
#        xvfb_spectrum_test.sh --radio PROGRAM BEACON_RECORDING [DAY.png NIGHT.png]
# With the screenshots' names it waits for the picture to fill, about two minutes.
# Exits 77 (skipped) when Xvfb, xdotool or the picture tools are missing.
set -euo pipefail

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
radio=""
if [[ $1 == --radio ]]; then
  radio=1
  shift
fi
program=$(realpath "$1")
recording=$(realpath "$2")
day_shot=${3:+$(realpath -m "$3")}
night_shot=${4:+$(realpath -m "$4")}

source "$here/../../scripts/lib/xvfb.sh"
require_x_tools
for tool in xwd xwdtopnm pnmtoplainpnm pnmtopng; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages x11-apps, netpbm)"
    exit 77
  fi
done

export LC_ALL=ru_RU.UTF-8
writer_pid=""

start_session
# The writer may have ended already (the program closed its pipe): that ends no test, and the
# session is ended all the same.
trap '[[ -n $writer_pid ]] && kill "$writer_pid" 2>/dev/null || true; end_session' EXIT
if [[ -n $radio ]]; then
  # Half a minute of the beacon, served in real time; the server prints its port first.
  "$recording" 30 2048000 "$work/beacon.cu8" || fail "the beacon's recording was not written"
  /usr/bin/python3 "$here/../support/rtl_tcp_server.py" \
    "$work/beacon.cu8" --rate 2048000 --loop >"$work/server.port" &
  writer_pid=$!
  server_answers() { [[ -s $work/server.port ]]; }
  wait_for "$x_wait" server_answers || fail "the rtl_tcp server did not start"
  mkdir -p "$work/config/radiometeor"
  printf '[sdr]\r\ndevice=rtl_tcp:127.0.0.1:%s\r\n' "$(head -n1 "$work/server.port")" \
    >"$work/config/radiometeor/observ.inf"
else
  fifo_sound_device radiometeor_xvfb ''
  "$recording" 600 --paced >"$work/audio.fifo" &
  writer_pid=$!
fi

start_program "$program"

# shot NAME: the spectrum window's screenshot as $work/NAME.ppm; sets red, green_blue and warm
# from it.
shot() { measured_shot "$spectrum" "$1"; }
red=0
green_blue=0
warm=0
day_bright() { shot day && ((warm > 0)); }
night_dim() { shot night && ((red > 100 && red <= 150 && green_blue <= 40)); }

view_item Up Up Up Return # Вид -> Спектр, before События and Активность
spectrum=$(wait_for_window --name '^Спектр$') || fail "Вид -> Спектр opened no window"
kept_windows+=("$spectrum")
wait_for "$x_wait" menu_is_closed || fail "the menu Вид did not close"
# Below the main window, which keeps its menu in reach.
xdotool windowmove "$spectrum" 0 450
# Four echoes come in the first sixteen seconds of the recording.
wait_for "$x_wait" day_bright ||
  fail "the waterfall shows no echo in the ramp's warm colours (red up to $red, green and blue up to $green_blue)"
# The screenshots show the picture full: about two minutes of sound.
if [[ -n $day_shot ]]; then
  sleep 125
  day_bright || fail "the full waterfall shows no echo in the ramp's warm colours"
fi
[[ -n $day_shot ]] && pnmtopng <"$work/day.ppm" >"$day_shot"
echo "day: $warm pixels in the ramp's warm end; red up to $red, green and blue up to $green_blue"
view_item Return # Вид -> Ночь
wait_for "$x_wait" menu_is_closed || fail "the menu Вид did not close"
wait_for "$x_wait" night_dim ||
  fail "the spectrum by night is not dim red on black (red up to $red, green and blue up to $green_blue)"
[[ -n $night_shot ]] && pnmtopng <"$work/night.ppm" >"$night_shot"
echo "night: red up to $red, green and blue up to $green_blue"
[[ -n $day_shot ]] && echo "screenshots: $day_shot $night_shot"
grep -q "нет звука\|Нет звука\|Нет сигнала" "$work/program.log" && fail "no sound"
exit_through_menu
echo "PASSED"
