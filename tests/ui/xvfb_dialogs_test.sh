#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the built program's two dialogs under a real X server with real input: a single click
# on the header's "Высота" opens the observatory dialog with the focus in the altitude, which is
# typed and saved with Enter; in a second run the menu opens the port dialog, where a port is
# picked with the arrow keys, a speed typed and "Сохранить" clicked, which saves and closes it.
# Usage: xvfb_dialogs_test.sh PROGRAM
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

program=$(realpath "$1")

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
require_x_tools

fail() {
  echo "FAILED: $*"
  cat "${settings:-}" 2>/dev/null || echo "(no settings file)"
  exit 1
}

# value SECTION KEY: the key's value in the settings file, empty when it is not there.
value() {
  awk -v section="[$1]" -v key="$2" '
    /^\[/ { inside = ($0 == section) }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$settings" 2>/dev/null
}

has_value() { [[ $(value "$1" "$2") == "$3" ]]; }

# wait_for_value SECTION KEY EXPECTED: until the save reaches the file.
wait_for_value() {
  wait_for "$x_wait" has_value "$@" || fail "\"$2\" in [$1] is \"$(value "$1" "$2")\", not \"$3\""
}

start_session
settings="$work/config/radiometeor/observ.inf"

# dialog CAPTION: waits until the dialog of that caption shows and has the keyboard; sets shown.
dialog() {
  shown=$(wait_for_window --name "$1") ||
    fail "the dialog \"$1\" did not appear; windows: $(named_windows)"
  wait_for_focus "$shown" "the dialog \"$1\""
}

# Observatory: "Высота" is the header's label at 160,8, right under the menu bar.
start_program "$program"
xdotool mousemove --window "$window" $((160 + 10)) $((menu_height + 8 + 6)) click 1
dialog "Обсерватория"
xdotool key ctrl+a
xdotool type 350
xdotool key Return
wait_for_value observatory alt 350
echo "observatory dialog: alt=350 saved"
stop_program

# Port: Обсерватория -> "Настройки COM-порта", the second item of the fourth menu, the one before
# the separator and "Станция RMOB...", taken from the keyboard once the first menu is open. The
# focus starts in the port box.
start_program "$program"
open_first_menu
xdotool key Right Right Right Up Up Return
dialog "Настройка взаимодействия с устройством"
port_dialog=$shown
xdotool key Down Down Tab ctrl+a
xdotool type 19200
# "Сохранить" is at 168,48, 75 x 25.
xdotool mousemove --window "$port_dialog" $((168 + 37)) $((48 + 12)) click 1
wait_for_value COM N 1
wait_for_value COM baud 19200
port_dialog_closed() {
  ! xdotool search --onlyvisible --name "Настройка взаимодействия с устройством" >/dev/null
}
wait_for "$x_wait" port_dialog_closed || fail "the port dialog did not close"
echo "port dialog: N=1 baud=19200 saved, dialog closed"
echo "PASSED"
