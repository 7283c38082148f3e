#!/usr/bin/env bash
# Opens the about box under a real window manager (Openbox, as it comes) and checks that its
# title bar shows the whole caption: its pixels, with the empty columns of the bar left out, must
# be those of a wide window of the same caption, down to the buttons.
# Usage: xvfb_caption_test.sh PROGRAM
# Exits 77 (skipped) when Xvfb, xdotool, Openbox or the picture tools are missing.
set -euo pipefail

program=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools
for tool in openbox xmessage xwd xwdtopnm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages openbox, x11-utils, x11-apps, netpbm)"
    exit 77
  fi
done

fail() {
  echo "FAILED: $*"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

start_session
XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox >"$work/wm.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null || true; end_session' EXIT
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

title=$(basename "$program")
title=${title%%.*}
title="${title:0:1}$(tr '[:upper:]' '[:lower:]' <<<"${title:1}")"

xmessage -title "$title" -geometry 640x60+0+0 "a wide window of the same caption" >/dev/null 2>&1 &
reference=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) ||
  fail "the reference window did not appear"

start_program "$program"
# Помощь -> "О программе": the first menu opened with the mouse, the last entry reached from it,
# its second item.
xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
sleep 0.5
xdotool key Left Down Return
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name "^$title\$" | grep -vx "$reference" | head -n1) || true
  [[ -n $box ]] && break
  sleep 0.1
done
[[ -n $box ]] || fail "the about box did not appear"
sleep 0.5

# title_bar WINDOW FILE: the bar the window manager draws above the window, as plain PPM.
title_bar() {
  local x y width left right top _
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "x=" $2 + 0 }
    /Absolute upper-left Y/ { print "y=" $2 + 0 }
    /Width/ { print "width=" $2 + 0 }')"
  read -r left right top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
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

# Both bars are read while their window has the focus, so both have the active colours.
title_bar "$box" "$work/box.ppm"
xdotool windowactivate --sync "$reference"
sleep 0.5
title_bar "$reference" "$work/reference.ppm"
background=$(columns "$work/reference.ppm")
columns "$work/box.ppm" "$background" >"$work/box.columns"
columns "$work/reference.ppm" "$background" >"$work/reference.columns"
shown=$(wc -l <"$work/box.columns")
whole=$(wc -l <"$work/reference.columns")
echo "about box: $(xwininfo -id "$box" | awk '/Width/ { print $2 }') pixels wide;" \
  "its title bar has $shown drawn columns, the whole caption's bar $whole"
cmp -s "$work/box.columns" "$work/reference.columns" ||
  fail "the window manager cannot show the caption \"$title\" whole in the about box"
echo "PASSED"
