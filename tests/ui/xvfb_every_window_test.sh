#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every window and dialog of the program under a real X server of 1366x768 with a window manager
# (Openbox), by day and by night, each opened with real input and closed with Esc: each must lie
# wholly on the screen, frame and all, and by night show red alone (no pixel with green or blue
# above 8, but for the text cursor of a focused field, which Qt draws by inverting: at most 20
# such pixels). The spectrum opens without sound, beside the box that says so. When a folder is given, the screen with each window open is kept there as
# <window>-<day|night>.png.
# Usage: xvfb_every_window_test.sh PROGRAM [FOLDER]
# Exits 77 (skipped) when Xvfb, xdotool, Openbox or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")
keep=${2:+$(realpath -m "$2")}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "openbox, x11-utils, x11-apps, netpbm" openbox xprop xwininfo xwd xwdtopnm \
  pnmtoplainpnm pnmtopng pnmpaste

screen_width=1366
screen_height=768
xvfb_screen=${screen_width}x${screen_height}
export LC_ALL=ru_RU.UTF-8
start_session
if [[ -n $keep ]]; then
  mkdir -p "$keep"
fi
# A sound device that is not there: the spectrum window says so, beside its box.
observatory_settings '[audio]\ndevice=radiometeor_none\n'
printf '12:00:01\r\n12:00:02\r\n' >"$work/run/Log2024_3_5.vx.log"

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; end_session' EXIT
wait_for "$x_wait" wm_running || fail "the window manager did not start: $(cat "$work/wm.log")"

start_program "$program"
kept_windows=()

# other_windows: the shown windows of the program beside the main one, not menus (menus are
# override-redirect windows, which the window manager does not frame).
other_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    if [[ $id != "$window" ]] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
      echo "$id"
    fi
  done
}
open_count() { other_windows | wc -l; }
window_open() { (($(open_count) > 0)); }
fewer_than() { (($(open_count) < $1)); }

# menu KEYS...: the first menu opened with the mouse, the keys taken there.
menu() {
  open_first_menu
  xdotool key --delay 100 "$@"
}

# frame_fits WINDOW: the window and the frame around it lie wholly on the screen.
frame_fits() {
  local left right top bottom x y width height
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  eval "$(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ { print "x=" $2 + 0 }
    /Absolute upper-left Y/ { print "y=" $2 + 0 } /Width/ { print "width=" $2 + 0 } /Height/ { print "height=" $2 + 0 }')"
  frame="$((x - left)),$((y - top)) $((width + left + right))x$((height + top + bottom))"
  ((x - left >= 0 && y - top >= 0 && x + width + right <= screen_width &&
    y + height + bottom <= screen_height))
}

# lit_pixels WINDOW: how many of the window's pixels have green or blue above 8.
lit_pixels() {
  xwd -silent -id "$1" | xwdtopnm 2>/dev/null | pnmtoplainpnm |
    awk 'NR > 3 { for (i = 1; i <= NF; i++) { c = n++ % 3; if (c == 0) lit = 0; else if ($i > 8) lit = 1;
      if (c == 2 && lit) count++ } } END { print count + 0 }'
}

# top_window: the one of them on top, which nothing covers.
top_window() {
  local id top="" open
  open=" $(other_windows | tr '\n' ' ') "
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    [[ $open == *" $((id)) "* ]] && top=$((id))
  done
  echo "$top"
}

# screen_shot FILE: the screen as PNG. A box shows black in the root window's pixels under Xvfb
# (its own pixels are right), so each window of the program is laid over it from its own, in
# their stacking order.
screen_shot() {
  local id x y
  xwd -silent -root | xwdtopnm 2>/dev/null >"$work/screen.ppm"
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'); do
    eval "$(xwininfo -id "$id" | awk -F: '/Absolute upper-left X/ { print "x=" $2 + 0 }
      /Absolute upper-left Y/ { print "y=" $2 + 0 }')"
    xwd -silent -id "$id" | xwdtopnm 2>/dev/null >"$work/window.ppm"
    pnmpaste "$work/window.ppm" "$x" "$y" "$work/screen.ppm" >"$work/pasted.ppm" 2>/dev/null &&
      mv "$work/pasted.ppm" "$work/screen.ppm"
  done
  pnmtopng "$work/screen.ppm" >"$1"
}

# check NAME VIEW OPEN...: opens a window by the command, keeps the screen, checks it (and a box
# it opens with it, the one on top first) and closes each with one Esc.
check() {
  local name=$1 view=$2 shown lit="" open
  shift 2
  "$@"
  wait_for "$x_wait" window_open || fail "$name did not open; windows: $(named_windows)"
  sleep 1.5 # the window drawn, a file dialog's folder read, the month counted
  if [[ -n $keep ]]; then
    screen_shot "$keep/$name-$view.png"
  fi
  while open=$(open_count) && ((open > 0)); do
    shown=$(top_window)
    [[ -n $shown ]] || fail "no window of $name on top: $(xprop -root _NET_CLIENT_LIST_STACKING)"
    frame_fits "$shown" || fail "$name ($view) is not wholly on the screen: $frame"
    if [[ $view == night ]]; then
      lit=$(lit_pixels "$shown")
      ((lit <= 20)) ||
        fail "$name by night: $lit pixels of \"$(xdotool getwindowname "$shown")\" with green or blue above 8"
    fi
    echo "$name ($view): \"$(xdotool getwindowname "$shown")\" frame $frame${lit:+, lit pixels $lit}"
    xdotool key Escape
    wait_for "$x_wait" fewer_than "$open" || fail "Esc did not close $name ($view)"
  done
}

# error_box: a delay that is no number, then an arrow of the delay control.
error_box() {
  xdotool mousemove --window "$window" $((248 + 20)) $((menu_height + 56 + 10)) click --repeat 3 1
  xdotool type abc
  xdotool mousemove --window "$window" $((288 + 8)) $((menu_height + 56 + 4)) click 1
}

for view in day night; do
  if [[ $view == night ]]; then
    menu Right Right Return # Вид -> Ночь
    input_taken
  fi
  if [[ -n $keep ]]; then
    screen_shot "$keep/main-$view.png"
  fi
  check open "$view" menu Down Return                   # Файл -> Открыть наблюдение
  check save-as "$view" menu Down Down Down Return      # Файл -> Сохранить как...
  check month "$view" menu Right Right Down Down Return # Вид -> Месяц
  check spectrum "$view" menu Right Right Down Down Down Return # Вид -> Спектр
  check events "$view" menu Right Right Down Down Down Down Return # Вид -> События
  check activity "$view" menu Right Right Down Down Down Down Down Return # Вид -> Активность
  check observatory "$view" menu Right Right Right Return  # Обсерватория -> Ввести данные
  check station "$view" menu Right Right Right Up Return   # Обсерватория -> Станция RMOB...
  check port "$view" menu Right Right Right Down Return    # Обсерватория -> Настройки COM-порта
  check help "$view" menu Left Return                      # Помощь -> Справка
  check about "$view" menu Left Down Return                # Помощь -> О программе
  check error-box "$view" error_box
done

# keep_open NAME OPEN...: opens a window by the command and leaves it open beside the main one.
keep_open() {
  local name=$1 open
  shift
  open=$(open_count)
  "$@"
  wait_for "$x_wait" at_least_open "$((open + 1))" || fail "$name did not open; windows: $(named_windows)"
  mapfile -t kept_windows < <(other_windows)
  # The main window on top again, so that its menu bar takes the next click.
  timeout "$x_wait" xdotool windowactivate --sync "$window" || fail "the main window did not come up"
}
at_least_open() { (($(open_count) >= $1)); }

# The program ends with its main window, whatever else is open: here the month and the guide,
# windows of their own that the main window does not own.
keep_open month menu Right Right Down Down Return # Вид -> Месяц
keep_open help menu Left Return                   # Помощь -> Справка
echo "left with ${#kept_windows[@]} windows open beside the main one"
exit_through_menu
echo "PASSED"
