# Sourced by the scripts that run the program under a real X server.

# require_x_tools: ends a test as skipped (exit status 77) when Xvfb or xdotool is missing.
require_x_tools() {
  local tool
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (Debian packages xvfb and xdotool)"
      exit 77
    fi
  done
}

# start_xvfb FOLDER: an Xvfb on a free display, told by the server itself; exports DISPLAY and
# sets xvfb_pid. Returns non-zero, with the server's words on standard error, when it does not
# start within five seconds.
start_xvfb() {
  local folder=$1 _
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$folder/display" \
    2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $folder/display ]] && break
    sleep 0.05
  done
  if [[ ! -s $folder/display ]]; then
    echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$folder/display")"
}

# The tests that drive the program: start_session makes the work folder (work) with an Xvfb and
# moves into its run folder; start_program runs the program there; everything ends with the
# script. A script defines fail MESSAGE before it calls them.
work=""
xvfb_pid=""
program_pid=""

start_session() {
  work=$(mktemp -d)
  trap end_session EXIT
  start_xvfb "$work" || fail "no X server"
  mkdir -p "$work/run" "$work/config"
  cd "$work/run"
}

end_session() {
  stop_program
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n $work ]] && rm -rf "$work"
}

# start_program PROGRAM: the program in the run folder with its settings in the session's own
# config folder; waits for the main window and sets window and menu_height (the client area
# below the menu bar is 426 pixels high).
start_program() {
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "Радионаблюдения метеоров" |
    head -n1) || fail "the main window did not appear: $(cat "$work/program.log")"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu_height=$((HEIGHT - 426))
}

# exit_through_menu: File -> "Выход", the first menu opened with the mouse and its last item
# taken from the keyboard; fails unless the program then ends.
exit_through_menu() {
  xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
  sleep 0.5
  xdotool key Up Return
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "File -> Выход did not end the program"
  program_pid=""
}

stop_program() {
  if [[ -n $program_pid ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
  fi
}

# count_lines FILE: its lines ended by CR LF; 0 when it is not there.
count_lines() {
  if [[ -f $1 ]]; then grep -c $'\r$' "$1" || true; else echo 0; fi
}
