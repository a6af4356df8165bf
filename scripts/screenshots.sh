#!/usr/bin/env bash
# Takes the README's pictures docs/vodaris.png and docs/vodaris-large.png: each
# program under Xvfb, with the example watershed typed in from the keyboard.
set -euo pipefail
cd "$(dirname "$0")/.."

# Inside the virtual display: start the program, type, take the picture.
if [ "${1:-}" = "--inside" ]; then
  program=$2 picture=$3
  "build/bin/$program" & pid=$!
  window=$(xdotool search --sync --name "^Vodaris$" | head -1)
  sleep 1
  # Field by field in the tab order: Enter moves on, Enter in the contour
  # entry fields adds to the list and Tab leaves them.
  for v in 100 50 20 15 60 40 30 25 20 10; do xdotool type --delay 20 "$v"; xdotool key Return; done
  xdotool key Tab
  for v in 10 30 30 20 10; do xdotool type --delay 20 "$v"; xdotool key Return; done
  xdotool key Tab
  for v in 300 100 250 800 80 16 0.2 0.3 0.5 0.4 0.4 0.2 100 10 1000; do
    xdotool type --delay 20 "$v"; xdotool key Return
  done
  # Y, Xa and Fi through their "Unos" dialogs: Enter walks the rows.
  coefficient() {  # rows to skip, then the percentages of the next rows
    xdotool key Return; sleep 0.5
    for _ in $(seq "$1"); do xdotool key Return; done
    shift
    for p in "$@"; do xdotool type --delay 20 "$p"; xdotool key Return; done
    xdotool key alt+o; sleep 0.5
    xdotool windowfocus "$window"  # no window manager hands the focus back
  }
  for _ in 1 2 3; do xdotool key Tab; done
  coefficient 4 100
  xdotool key Tab
  coefficient 4 50 50
  xdotool key Tab
  coefficient 5 50 50
  for _ in 1 2 3 4; do xdotool key Tab; done
  xdotool type --delay 20 "Primjer sliva"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$picture"
  kill "$pid"
  exit 0
fi

scripts/deps.sh
if ! command -v xdotool >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends xdotool
fi
scripts/build.sh
mkdir -p docs
for program in vodaris vodaris-large; do
  xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$program" "docs/$program.png"
done
