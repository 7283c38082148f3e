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
