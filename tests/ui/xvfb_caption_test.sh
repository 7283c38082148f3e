#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the about box under a real window manager (Openbox, as it comes) and checks that its
# title bar shows the whole caption: its pixels, with the empty columns of the bar left out, must
# be those of a wide window of the same caption, down to the buttons.
# Usage: xvfb_caption_test.sh PROGRAM
# Exits 77 (skipped) when Xvfb, xdotool, Openbox or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools
require_tools "openbox, x11-utils, x11-apps, netpbm" openbox xmessage xwd xwdtopnm

start_session
# frame_extents WINDOW: the frame the window manager put around the window, its left, right, top
# and bottom widths; nothing until the window manager has set them, a moment after the window
# shows.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,; }
framed() { [[ -n $(frame_extents "$1") ]]; }

title=$(basename "$program")
title=${title%%.*}
title="${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")"

xmessage -title "$title" -geometry 640x60+0+0 "a wide window of the same caption" \
  >"$work/xmessage.log" 2>&1 &
reference=$(wait_for_window --name "^$title\$") ||
  fail "the reference window did not appear: $(cat "$work/xmessage.log"); windows: $(named_windows)"

# The window manager comes after the reference window, which it takes over as it starts: one
# that is mapped while it starts can be missed, and never shows.
XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; end_session' EXIT
wait_for "$x_wait" framed "$reference" ||
  fail "the window manager did not frame the reference window: $(cat "$work/wm.log")"

start_program "$program"
# Помощь -> "О программе": the first menu opened with the mouse, the last entry reached from it,
# its second item.
open_first_menu
xdotool key Left Down Return
about_box() { xdotool search --onlyvisible --name "^$title\$" | grep -vx "$reference" | head -n1; }
about_box_shown() { [[ -n $(about_box) ]]; }
wait_for "$x_wait" about_box_shown || fail "the about box did not appear; windows: $(named_windows)"
box=$(about_box)

# title_bar WINDOW FILE: the bar the window manager draws above the window, as plain PPM.
title_bar() {
  local x y width left right top _
  wait_for "$x_wait" framed "$1" ||
    fail "the window manager did not frame window $1: $(xprop -id "$1" _NET_FRAME_EXTENTS 2>&1)"
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "x=" $2 + 0 }
    /Absolute upper-left Y/ { print "y=" $2 + 0 }
    /Width/ { print "width=" $2 + 0 }')"
  read -r left right top _ <<<"$(frame_extents "$1")"
  xwd -root -silent | xwdtopnm 2>/dev/null |
    pamcut -left $((x - left)) -top $((y - top)) -width $((width + left + right)) -height "$top" |
    pnmtoplainpnm >"$2"
}

# columns FILE [BACKGROUND]: the bar's columns of pixels, one a line, without those that look
# like BACKGROUND; with no BACKGROUND, prints the most common column instead.
columns() {
  awk -v background="${2-}" -v want_background=$(($# == 1)) '
    { for (i = 1; i <= NF; i++) token[n++] = $i }
    END {
      width = token[1]; height = token[2]; at = 4
      for (y = 0; y < height; y++)
        for (x = 0; x < width; x++) {
          column[x] = column[x] " " token[at] "," token[at + 1] "," token[at + 2]
          at += 3
        }
      if (want_background) {
        for (x = 0; x < width; x++) if (++seen[column[x]] > best) { best = seen[column[x]]; background = column[x] }
        print background
        exit
      }
      for (x = 0; x < width; x++) if (column[x] != background) print column[x]
    }' "$1"
}

# active_bar WINDOW FILE: the window's title bar once the window manager has made it the active
# window, so that it has the active colours.
active_bar() {
  timeout "$x_wait" xdotool windowactivate --sync "$1" || fail "window $1 did not become active"
  title_bar "$1" "$2"
}

# bars_alike: the two bars read one after the other have the same drawn columns. The window
# manager draws a bar a moment after it has made its window the active one: until both are
# drawn the columns differ, and they are read again.
bars_alike() {
  active_bar "$box" "$work/box.ppm"
  active_bar "$reference" "$work/reference.ppm"
  background=$(columns "$work/reference.ppm")
  columns "$work/box.ppm" "$background" >"$work/box.columns"
  columns "$work/reference.ppm" "$background" >"$work/reference.columns"
  cmp -s "$work/box.columns" "$work/reference.columns"
}
wait_for "$x_wait" bars_alike || alike=false
shown=$(wc -l <"$work/box.columns")
whole=$(wc -l <"$work/reference.columns")
echo "about box: $(xwininfo -id "$box" | awk '/Width/ { print $2 }') pixels wide;" \
  "its title bar has $shown drawn columns, the whole caption's bar $whole"
[[ ${alike:-true} == true ]] ||
  fail "the window manager cannot show the caption \"$title\" whole in the about box"
echo "PASSED"
