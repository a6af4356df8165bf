#!/usr/bin/env bash
# Many windows of one program at once, as a desktop session has them: 12
# started together (as the desktop entry starts one program per selected
# file), then 13 more, 25 in all; a number typed into each, then SIGTERM to
# all of them, as logging out sends it. Every window's form is then in a file
# of its own in the recovery folder, although the folder keeps only 20 of
# ended windows: none of them ended while the others wrote. Runs on X with a
# window manager (under_window_manager.sh); $1 is the program.
set -euo pipefail
program=$1
. "$(dirname "$0")/script_start.sh"
export XDG_STATE_HOME=$dir/state HOME=$dir/home
mkdir -p "$HOME"
folder=$XDG_STATE_HOME/$(basename "$program")

# The shown main window of process $1, once there is one.
window_of() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Vodaris$' 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return; fi
    sleep 0.1
  done
  fail "no window of process $1"
}

for _ in $(seq 12); do
  "$program" &
  pids+=("$!")
done
for _ in $(seq 13); do
  "$program" &
  pids+=("$!")
  sleep 0.05
done
# Types 1 to 25 into the field of F, where the focus starts, one window
# after another; the first windows write their files while the later ones are
# typed into.
n=0
for p in "${pids[@]}"; do
  n=$((n + 1))
  id=$(window_of "$p")
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  for _ in $(seq 50); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$id" ] && break
    sleep 0.1
  done
  xdotool type --delay 20 "$n"
done
# A couple of seconds after the last change each window has written its file.
sleep 3
kill -TERM "${pids[@]}"
for p in "${pids[@]}"; do
  status=0
  timeout 20 tail --pid="$p" -f /dev/null || fail "process $p still running"
  wait "$p" || status=$?
  [ "$status" = 0 ] || fail "process $p ended with status $status"
done
pids=()

files=("$folder"/*.vdr)
((${#files[@]} == 25)) || fail "${#files[@]} recovery files, not 25: $(ls -A "$folder")"
# The second line of a data file is the field of F.
found=$(for f in "${files[@]}"; do sed -n '2s/\r$//p' "$f"; done | sort -n | tr '\n' ' ')
[ "$found" = "$(seq -s ' ' 25) " ] || fail "the forms in the folder: $found"
left=$(find "$folder" -name '*.lock')
[ -z "$left" ] || fail "lock files left: $left"
[ -z "$(ls -A "$HOME")" ] || fail "wrote into the home: $(ls -A "$HOME")"
echo "25 windows, 25 forms kept"
