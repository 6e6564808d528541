#!/usr/bin/env bash
# Remakes the screenshots in docs/screenshots/: kvprog-sim under Xvfb, in
# English, with a fresh home folder, one program run per screenshot.
#   scripts/screenshots.sh            all of them
#   scripts/screenshots.sh NAME...    only these (names as in the list below)
#
# To add a window: write a function shot_<name> that starts the program
# (start_sim, with KVSIM_* variables before it to shape the device), brings
# the window up (keys, clicks at points of the main window), and calls
# capture; then add <name> to `shots`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/screenshots
shots=(main-window main-window-gsm main-window-kv511 permission-hint ble-module-window)

# ---- the screenshots ----

# Connected to the default simulated KV512, its configuration read.
shot_main-window() {
  start_sim
  wait_connected
  capture main-window "$main_window"
}

# The second page of the settings notebook.
shot_main-window-gsm() {
  start_sim
  wait_connected
  click_at 160 108  # the "GSM/SMS configuration" tab
  capture main-window-gsm "$main_window"
}

# A KV511: the shorter window of the smaller model.
shot_main-window-kv511() {
  KVSIM_VARIANT=12 start_sim
  wait_connected
  capture main-window-kv511 "$main_window"
}

# A device the user may not open: the hint about the udev rule.
shot_permission-hint() {
  KVSIM_DENY_OPEN=1 start_sim
  sleep 2
  capture permission-hint "$main_window" with-dialogs
}

# A simulated BLE module: the module window with its paired devices, after a
# few presses have shown batteries and signals.
shot_ble-module-window() {
  KVSIM_RADIO=ble start_sim
  wait_connected
  click_at 707 694   # "RF/BLE module"
  sleep 3
  dismiss_messages   # "New radio configured"
  local window
  window=$(xdotool search --sync --onlyvisible --name "BLE radio module" | head -n 1)
  sleep 10
  capture ble-module-window "$window"
}

# ---- the machinery ----

"$root/scripts/setup.sh" --screenshots
TARGET=kvprog-sim "$root/scripts/build.sh" "$root/build/normal" >/dev/null

work=$(mktemp -d)
xvfb_pid=""
sim_pid=""
cleanup() {
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Starts kvprog-sim in English with an empty home folder; sets main_window.
start_sim() {
  rm -rf "$work/home" && mkdir -p "$work/home"
  HOME=$work/home USERPROFILE= LC_ALL=C.UTF-8 "$root/build/normal/kvprog-sim" --lang en >/dev/null 2>&1 &
  sim_pid=$!
  main_window=$(xdotool search --sync --onlyvisible --name "programmer" | head -n 1)
}

# The simulated device connects and its configuration is read within a few
# seconds; the update check's answer (no server here) is dismissed, or its
# modal box would take the clicks that follow.
wait_connected() {
  sleep "${SHOT_WAIT:-5}"
  dismiss_messages
}

# Clicks at a point of the main window (pixels from its top left corner).
click_at() {
  xdotool mousemove --window "$main_window" "$1" "$2" click 1
  sleep 1
}

# Presses "OK" on every message box (without a window manager they open
# below the main window).
dismiss_messages() {
  local box
  for box in $(xdotool search --onlyvisible --name "^Message$" || true); do
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool windowraise "$box" mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 14)) click 1
  done
  sleep 1
}

# Saves a window as NAME.png and ends the program. With "with-dialogs", the
# screen over the window's area is taken instead, so that dialogs and message
# boxes above it show too.
capture() {
  local name=$1 window=$2 what=${3:-}
  mkdir -p "$out"
  if [ "$what" = with-dialogs ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
  else
    import -window "$window" "$out/$name.png"
  fi
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
  echo "docs/screenshots/$name.png"
}

[ $# -gt 0 ] && shots=("$@")
for name in "${shots[@]}"; do
  declare -F "shot_$name" >/dev/null || { echo "no screenshot called $name" >&2; exit 2; }
  "shot_$name"
done
