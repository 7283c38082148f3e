# SPDX-License-Identifier: MIT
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

# require_tools PACKAGES TOOL...: ends a test as skipped when one of the tools is missing, naming
# the Debian packages that bring them.
require_tools() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (Debian packages $packages)"
      exit 77
    fi
  done
}

# How long a window, a file or the end of a program is waited for, in seconds. Every wait is for
# its condition, which an idle machine meets at once: a loaded one (the tests run in parallel,
# beside other builds) only makes it take longer, and only a fault makes it run out.
x_wait=60

# wait_for SECONDS COMMAND...: runs the command every tenth of a second until it succeeds;
# non-zero when it has not within that many seconds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# x_answers: whether a client can connect to the X server of DISPLAY.
x_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# The size of the X screen; a test may set it before start_session.
xvfb_screen=${xvfb_screen:-1280x800}

# start_xvfb FOLDER: an Xvfb on a free display, told by the server itself; exports DISPLAY and
# sets xvfb_pid once a client can connect to it. Returns non-zero, with the server's words on
# standard error, when it has not within x_wait seconds or has ended.
# -noreset: by default the server resets when its last client leaves, and drops a client that
# connected during the reset ("could not connect to display"), which is just what happens when
# the program starts right after the check that the server answers.
start_xvfb() {
  local folder=$1
  Xvfb -displayfd 3 -noreset -screen 0 "${xvfb_screen}x24" -nolisten tcp >/dev/null 3>"$folder/display" \
    2>"$folder/xvfb.log" &
  xvfb_pid=$!
  if ! wait_for "$x_wait" grep -qs '^[0-9]' "$folder/display"; then
    echo "Xvfb told no display: $(cat "$folder/xvfb.log")" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$folder/display")"
  export DISPLAY
  if ! wait_for "$x_wait" x_answers; then
    local state="running"
    kill -0 "$xvfb_pid" 2>/dev/null || state="ended"
    echo "Xvfb on $DISPLAY ($state) takes no connection: $(cat "$folder/xvfb.log")" >&2
    return 1
  fi
}

# visible_window SEARCH...: the first shown window that `xdotool search` finds by the terms.
visible_window() { xdotool search --onlyvisible "$@" 2>/dev/null | head -n1; }
window_shown() { [[ -n $(visible_window "$@") ]]; }

# wait_for_window SEARCH...: prints the first shown window the terms find, once there is one;
# non-zero when none has shown within x_wait seconds. Each look is a search of its own, so that a
# window that shows in the middle of one is found by the next.
wait_for_window() {
  wait_for "$x_wait" window_shown "$@" && visible_window "$@"
}

# named_windows: the named windows of the display, shown or not, for a failure to tell what
# there was.
named_windows() {
  local id
  for id in $(xdotool search --name . 2>/dev/null); do
    echo "$id \"$(xdotool getwindowname "$id" 2>/dev/null)\"" \
      "$(xwininfo -id "$id" 2>/dev/null | awk -F': *' '/Map State/ { print $2 }')"
  done
}

# The tests that drive the program: start_session makes the work folder (work) with an Xvfb and
# moves into its run folder; start_program runs the program there; everything ends with the
# script. fail MESSAGE ends the test with the message and the program's output; a script that
# has more to tell defines its own after sourcing this.
work=""
xvfb_pid=""
program_pid=""

fail() {
  echo "FAILED: $*"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

start_session() {
  work=$(mktemp -d)
  trap end_session EXIT
  start_xvfb "$work" || fail "no X server"
  mkdir -p "$work/run" "$work/config"
  cd "$work/run"
}

# The server is waited for, so that no test's server is still closing its sockets while the next
# one takes the display.
end_session() {
  stop_program
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [[ -n $work ]] && rm -rf "$work"
}

# observatory_settings [MORE]: the session's settings file (its path in settings): Moscow's
# observatory and its observer, then the given lines (their \n as printf %b reads them).
observatory_settings() {
  settings="$work/config/radiometeor/observ.inf"
  mkdir -p "$(dirname "$settings")"
  printf '[observatory]\nalt=150\nlong=37\nlat=55\nname=Москва\nobserver=Кевзор-4\n%b' "${1:-}" >"$settings"
}

# start_program PROGRAM: the program in the run folder with its settings in the session's own
# config folder; waits for the main window and sets window and menu_height (the client area
# below the menu bar is 426 pixels high). The program takes the input it is sent from then on
# in the order it was sent; open_first_menu shows when it has taken all of it.
start_program() {
  XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$1" >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(wait_for_window --name "Радионаблюдения метеоров") ||
    fail "the main window did not appear: $(cat "$work/program.log"); windows: $(named_windows)"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  menu_height=$((HEIGHT - 426))
}

# The program's other windows that stay shown (such as the spectrum), which no menu is: a test
# adds each once it has shown.
kept_windows=()

# menu_window: the program's menu that is open, a window of its own beside the main window and
# the kept ones.
menu_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    if [[ $id != "$window" && " ${kept_windows[*]} " != *" $id "* ]]; then
      echo "$id"
      return
    fi
  done
}
menu_is_open() { [[ -n $(menu_window) ]]; }
menu_is_closed() { [[ -z $(menu_window) ]]; }
# menu_other_than MENU: whether a menu other than that one is open, the next one of the bar.
menu_other_than() { [[ -n $(menu_window) && $(menu_window) != "$1" ]]; }

# open_first_menu: clicks the first menu of the menu bar open and waits until it shows, so that
# keys sent next go to it. The program has then taken every input sent before the click.
open_first_menu() {
  xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
  wait_for "$x_wait" menu_is_open || fail "the menu did not open"
}

# input_taken: a round trip through the program, which has taken every input sent before it
# once this returns: the first menu opened and closed again.
input_taken() {
  open_first_menu
  xdotool key Escape
  wait_for "$x_wait" menu_is_closed || fail "the menu did not close"
}

# window_named CAPTION: the window of that caption, once it shows.
window_named() {
  timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n1 ||
    fail "the window \"$1\" did not appear"
}

# open_menu KEYS...: opens the first menu with the mouse, moves to the entry and takes the keys
# there.
open_menu() {
  xdotool mousemove --window "$window" 15 $((menu_height / 2)) click 1
  sleep 0.5
  xdotool key --delay 200 "$@"
}

# has_focus WINDOW: whether the keyboard goes to the window.
has_focus() { [[ $(xdotool getwindowfocus -f 2>/dev/null) == "$1" ]]; }

# wait_for_focus WINDOW WHAT: waits until keys go to the window, which a new window gets from
# the program or the window manager a moment after it shows.
wait_for_focus() {
  wait_for "$x_wait" has_focus "$1" || fail "$2 did not get the keyboard focus"
}

# view_item KEYS...: opens Вид, the third menu, reached from Файл one menu at a time, and sends
# the keys to it: Return for its first item (Ночь), Up Return for its last.
view_item() {
  local menu
  open_first_menu
  for _ in 1 2; do
    menu=$(menu_window)
    xdotool key Right
    wait_for "$x_wait" menu_other_than "$menu" || fail "the next menu did not open"
  done
  xdotool key "$@"
}

# brightest: the largest red and the largest of green and blue in the picture on standard input,
# then how many of its pixels are in the day ramp's warm end (yellow to red: red above 200, blue
# below 60), which no text, mark or background of the program's windows has.
brightest() {
  pnmtoplainpnm | awk 'NR > 3 { for (i = 1; i <= NF; i++) { c = (n++ % 3); v[c] = $i; if (c == 0) { if ($i > r) r = $i } else if ($i > gb) gb = $i
      if (c == 2 && v[0] > 200 && v[2] < 60) warm++ } }
    END { print r + 0, gb + 0, warm + 0 }'
}

# measured_shot WINDOW NAME: the window's screenshot as $work/NAME.ppm; sets red, green_blue and
# warm from it as brightest tells them.
measured_shot() {
  xwd -silent -id "$1" | xwdtopnm 2>/dev/null >"$work/$2.ppm"
  read -r red green_blue warm < <(brightest <"$work/$2.ppm")
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# exit_through_menu: File -> "Выход", the first menu opened with the mouse and its last item
# taken from the keyboard; fails unless the program then ends, and ends well.
exit_through_menu() {
  local status=0
  open_first_menu
  xdotool key Up Return
  wait_for "$x_wait" program_ended || fail "File -> Выход did not end the program"
  wait "$program_pid" || status=$?
  program_pid=""
  ((status == 0)) || fail "the program ended with status $status after File -> Выход"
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

# fifo_sound_device NAME AUDIO_SETTINGS [PLAYED]: a sound device of ALSA's file plugin named NAME
# that reads raw samples from the FIFO $work/audio.fifo and writes what is played through it,
# raw, to the file PLAYED (/dev/null when not given), in the .asoundrc of a HOME of its own under
# $work (ALSA reads its configuration from the program's HOME), and a settings file whose [audio]
# is device=NAME followed by the given lines (their \r\n as printf %b reads them). Exports HOME.
fifo_sound_device() {
  local name=$1 extra=$2 played=${3:-/dev/null}
  export HOME=$work/home
  mkdir -p "$HOME" "$work/config/radiometeor"
  mkfifo "$work/audio.fifo"
  cat >"$HOME/.asoundrc" <<ALSA
pcm.$name {
  type file
  slave.pcm null
  file "$played"
  infile "$work/audio.fifo"
  format "raw"
}
ALSA
  printf '[audio]\r\ndevice=%s\r\n%b' "$name" "$extra" >"$work/config/radiometeor/observ.inf"
}
